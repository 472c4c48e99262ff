// What the factory tells hosts of the instrument, asked once of an engine instance: its name,
// vendor and version.
#pragma once

#include <string>

namespace vst3 {

struct PluginIdentity {
    std::string name;
    std::string vendor;
    std::string version;  // "1.0.0" from the engine's vendor version 1000
};

// Null when no engine instance can be made.
const PluginIdentity* pluginIdentity();

}  // namespace vst3
