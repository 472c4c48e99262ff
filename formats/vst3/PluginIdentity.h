// What the factory tells hosts of the instrument, asked once of an engine instance: its name,
// vendor and version.
#pragma once

#include <string>

namespace vst3 {

struct PluginIdentity {
    std::string name;
    std::string vendor;
    std::string version;  // the release's, "1.0.0"
};

// Null when no engine instance can be made.
const PluginIdentity* pluginIdentity();

}  // namespace vst3
