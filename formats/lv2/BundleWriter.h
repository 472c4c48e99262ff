// The bundle's Turtle files, written from the instrument's description: the manifest, the
// plug-in's ports, the window and the factory presets.
#pragma once

#include <filesystem>
#include <string>

#include "formats/lv2/InstrumentDescription.h"

struct BundleFiles {
    std::string pluginBinary;  // file names inside the bundle
    std::string editorBinary;
};

// False with a reason in error when a file cannot be written, two ports share a symbol, or the
// editor offers a switch or button in other positions than the engine names.
bool writeBundle(const std::filesystem::path& folder, const BundleFiles& binaries,
                 const InstrumentDescription& instrument, std::string& error);
