// The module's exported functions: the factory, and the calls hosts make once after loading the
// module and once before unloading it. Nothing is set up there: the factory is made with the
// module, each engine with the instance that needs it.
#include "formats/vst3/PluginFactory.h"

#ifdef _WIN32
#define MODULE_EXPORT  // named in exports.def
#else
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

MODULE_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return vst3::PluginFactory::acquire();
}

#ifdef _WIN32
MODULE_EXPORT bool InitDll() {
    return true;
}

MODULE_EXPORT bool ExitDll() {
    return true;
}
#else
MODULE_EXPORT bool ModuleEntry(void*) {
    return true;
}

MODULE_EXPORT bool ModuleExit() {
    return true;
}
#endif
}
