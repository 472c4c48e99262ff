// Vst3Module (tests/formats/vst3) as Windows hosts load a module: LoadLibrary, then InitDll and
// the factory; on the way out the factory released, ExitDll called, the library freed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/formats/vst3/Vst3Module.h"
#include "tests/windows/WineTestOptions.h"
#include "tests/windows/Win32Vst3Module.h"

using namespace vst3;

// Loads a VST3 module, enters it and fetches its factory, and undoes this in reverse when the
// module object goes. The object owns the library as soon as it is built, so each later failure
// returns null and leaves the cleanup to the destructor. The entered flag tells the destructor
// whether InitDll succeeded and ExitDll is therefore due.
std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error) {
    const HMODULE library = LoadLibraryW(std::filesystem::path(path).c_str());
    if (!library) {
        error = "LoadLibrary failed on " + path + " with error " + std::to_string(GetLastError());
        return nullptr;
    }
    std::unique_ptr<Vst3Module> module(new Vst3Module(library));
    using Entry = bool (*)();
    using Factory = IPluginFactory* (PLUGIN_API*)();
    const auto entry = reinterpret_cast<Entry>(module->symbol("InitDll"));
    const auto getFactory = reinterpret_cast<Factory>(module->symbol("GetPluginFactory"));
    if (!entry || !module->symbol("ExitDll") || !getFactory) {
        error = path + " lacks InitDll, ExitDll or GetPluginFactory";
        return nullptr;
    }
    if (!entry()) {
        error = "InitDll failed";
        return nullptr;
    }
    // Set before the factory is fetched, so a null factory still leads to ExitDll.
    module->entered = true;
    module->pluginFactory = ComPtr<IPluginFactory>(getFactory());
    if (!module->pluginFactory) {
        error = "GetPluginFactory gave no factory";
        return nullptr;
    }
    return module;
}

// The factory's code lies in the library, so it is released before ExitDll and FreeLibrary.
Vst3Module::~Vst3Module() {
    pluginFactory.reset();
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(symbol("ExitDll")); exit && entered) exit();
    FreeLibrary(static_cast<HMODULE>(handle));
}

void* Vst3Module::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

std::string vst3ModuleIn(const std::string& bundle) {
    return (std::filesystem::path(bundle) / "Contents" / "x86_64-win" / "Marlune.vst3").string();
}

// An empty path means the bundle given in the options. A failed load is recorded as a test failure
// but does not stop the test, so callers must check for null.
std::unique_ptr<Vst3Module> loadBuiltModule(const std::string& path) {
    std::string error;
    std::unique_ptr<Vst3Module> module =
        Vst3Module::load(path.empty() ? vst3ModuleIn(WineTestOptions::vst3()) : path, error);
    if (!module) ADD_FAILURE() << error;
    return module;
}
