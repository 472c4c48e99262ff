// The plug-in binary, or a bundle folder with all in it, copied into a scratch folder, so the
// settings file beside the binary is the test's.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/HostedPlugin.h"

// The folder goes with everything in it afterwards; an instance of the copy starts from the
// controller table's defaults.
class PluginCopy {
public:
    explicit PluginCopy(const std::filesystem::path& original);
    ~PluginCopy();

    PluginCopy(const PluginCopy&) = delete;
    PluginCopy& operator=(const PluginCopy&) = delete;

    const std::filesystem::path& folder() const { return scratch; }
    const std::filesystem::path& binary() const { return copy; }
    // Marlune.ini beside the copy.
    std::filesystem::path settings() const;

    // An instance of the copied binary, opened and set to 44100 Hz and blocks of 512; null, with a test
    // failure saying why, when it does not load.
    std::unique_ptr<HostedPlugin> load();

private:
    std::filesystem::path scratch;
    std::filesystem::path copy;
};
