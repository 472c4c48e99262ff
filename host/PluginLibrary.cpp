// Opening a plug-in binary: checks made before dlopen so that each failure reads plainly.
#include "host/PluginLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "host/PluginFileCheck.h"

// Turns a path into an object that owns a loaded library and the entry point found in it. The file
// is checked, loaded and searched for its entry symbol in that order, and the private constructor
// runs only once all three have succeeded. The destructor unloads the library, so the entry point
// must not be called after the object is gone.
std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    if (!checkPluginFile(path, "\x7f" "ELF", "not a shared object (no ELF header)", error))
        return nullptr;

    // RTLD_LOCAL keeps two plug-ins with clashing symbol names apart.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = path + ": cannot be loaded: " + (reason ? reason : "unknown reason");
        return nullptr;
    }

    // The order matters: a binary that exports both names is entered through VSTPluginMain.
    for (const char* symbol : {"VSTPluginMain", "main"}) {
        if (void* address = dlsym(handle, symbol)) {
            return std::unique_ptr<PluginLibrary>(new PluginLibrary(
                handle, reinterpret_cast<EntryPoint>(address), symbol, path));
        }
    }
    // No object owns the handle yet, so it is released here.
    dlclose(handle);
    error = path + ": exports neither VSTPluginMain nor main";
    return nullptr;
}

PluginLibrary::PluginLibrary(void* libraryHandle, EntryPoint entryPointFound, std::string symbol,
                             std::string libraryPath)
    : handle(libraryHandle),
      entry(entryPointFound),
      entrySymbol(std::move(symbol)),
      filePath(std::move(libraryPath)) {}

PluginLibrary::~PluginLibrary() { dlclose(handle); }
