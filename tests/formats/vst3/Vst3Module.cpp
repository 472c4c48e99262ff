// As Linux hosts do: both entry and exit must be there before the entry call is made.
#include "tests/formats/vst3/Vst3Module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace vst3;

// Opens a shared library and hands it out as an object whose destructor undoes however much of the
// loading succeeded, so every failure past the open simply returns null and writes `error`.
std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = dlerror();
        return nullptr;
    }
    std::unique_ptr<Vst3Module> module(new Vst3Module(library));
    using Entry = bool (*)(void*);
    using Factory = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<Entry>(module->symbol("ModuleEntry"));
    const auto getFactory = reinterpret_cast<Factory>(module->symbol("GetPluginFactory"));
    if (!entry || !module->symbol("ModuleExit") || !getFactory) {
        error = path + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return nullptr;
    }
    if (!entry(library)) {
        error = "ModuleEntry failed";
        return nullptr;
    }
    // Set before the factory is asked for, so a null factory still gets its ModuleExit call.
    module->entered = true;
    module->pluginFactory = ComPtr<IPluginFactory>(getFactory());
    if (!module->pluginFactory) {
        error = "GetPluginFactory gave no factory";
        return nullptr;
    }
    return module;
}

Vst3Module::~Vst3Module() {
    // The factory's code lives in the library; left to member destruction, its release would run
    // after dlclose.
    pluginFactory.reset();
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(symbol("ModuleExit")); exit && entered) exit();
    dlclose(handle);
}

void* Vst3Module::symbol(const char* name) const {
    return dlsym(handle, name);
}

std::unique_ptr<Vst3Module> loadBuiltModule(const std::string& path) {
    std::string error;
    // An empty path selects MARLUNE_VST3_MODULE.
    std::unique_ptr<Vst3Module> module =
        Vst3Module::load(path.empty() ? MARLUNE_VST3_MODULE : path, error);
    // ADD_FAILURE does not stop the test, so callers must still check for null.
    if (!module) ADD_FAILURE() << error;
    return module;
}
