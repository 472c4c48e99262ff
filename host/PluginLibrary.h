// A plug-in binary opened with the dynamic loader, and the entry point it exports.
#pragma once

#include <memory>
#include <string>

#include "platform/vst/AEffect.h"

class PluginLibrary {
public:
    using EntryPoint = AEffect* (*)(audioMasterCallback host);

    // Null with a reason in error when the file is missing, is no shared object, does not load,
    // or exports neither VSTPluginMain nor main.
    static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string& error);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    EntryPoint entryPoint() const { return entry; }
    // "VSTPluginMain", or "main" for a binary that only has the older name.
    const std::string& entryName() const { return entrySymbol; }
    const std::string& path() const { return filePath; }

private:
    PluginLibrary(void* libraryHandle, EntryPoint entryPointFound, std::string symbol,
                  std::string libraryPath);

    void* handle;
    EntryPoint entry;
    std::string entrySymbol;
    std::string filePath;
};
