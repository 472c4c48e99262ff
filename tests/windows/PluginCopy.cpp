// Scratch folders in the system's temporary folder, named after the process.
#include "tests/windows/PluginCopy.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

unsigned long processId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// Test programs running side by side never share one.
fs::path freshFolder() {
    static int made = 0;
    const fs::path base = fs::temp_directory_path();
    // A folder left by a process that had this number before is passed over, not reused.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path folder = base / ("marlune-" + std::to_string(processId()) + "-" +
                                        std::to_string(made++));
        if (fs::create_directory(folder)) return folder;
    }
    throw std::runtime_error("cannot create a scratch folder in " + base.string());
}

}  // namespace

PluginCopy::PluginCopy(const fs::path& original)
    : scratch(freshFolder()), copy(scratch / original.filename()) {
    try {
        fs::copy(original, copy, fs::copy_options::recursive);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        throw;
    }
}

PluginCopy::~PluginCopy() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

fs::path PluginCopy::settings() const {
    return fs::path(copy).replace_extension(".ini");
}

std::unique_ptr<HostedPlugin> PluginCopy::load() {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(copy.string(), error);
    if (!plugin) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    return plugin;
}
