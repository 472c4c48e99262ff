// The module's one export, clap_entry: the plug-in factory. Nothing is set up in init or torn
// down in deinit (the descriptor is made at its first request and kept with the module), so hosts
// may call them any number of times, as each of Qtractor's instances does.
#include <cstring>

#include "formats/clap/PluginFactory.h"

#ifdef _WIN32
#define MARLUNE_CLAP_EXPORT __declspec(dllexport)
#else
#define MARLUNE_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

bool entryInit(const char*) { return true; }

void entryDeinit() {}

const void* entryFactory(const char* id) {
    return id && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? pluginFactory() : nullptr;
}

}  // namespace

// Declared extern "C", the const object has external linkage: a plain namespace-scope
// const would stay inside the module.
extern "C" MARLUNE_CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION, entryInit,
                                                                       entryDeinit, entryFactory};
