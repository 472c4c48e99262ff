// Opening a plug-in binary: checks made before dlopen so that each failure reads plainly.
#include "host/PluginLibrary.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

bool hasElfHeader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4> magic{};
    file.read(magic.data(), magic.size());
    return file && magic == std::array<char, 4>{'\x7f', 'E', 'L', 'F'};
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        error = path + ": no such file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        error = path + ": not a regular file";
        return nullptr;
    }
    if (!hasElfHeader(path)) {
        error = path + ": not a shared object (no ELF header)";
        return nullptr;
    }

    // RTLD_LOCAL keeps two plug-ins with clashing symbol names apart.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = path + ": cannot be loaded: " + (reason ? reason : "unknown reason");
        return nullptr;
    }

    for (const char* symbol : {"VSTPluginMain", "main"}) {
        if (void* address = dlsym(handle, symbol)) {
            return std::unique_ptr<PluginLibrary>(new PluginLibrary(
                handle, reinterpret_cast<EntryPoint>(address), symbol, path));
        }
    }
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
