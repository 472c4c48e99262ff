// The plug-in factory: one plug-in, the instrument, described by its id, the engine's own name and
// vendor, the build's version and its features.
#pragma once

#include "formats/clap/abi/Entry.h"

inline constexpr char kPluginId[] = "com.tivrel.marlune";

// Lives as long as the module.
const clap_plugin_factory_t* pluginFactory();
// Null only when no engine can be made to ask its name.
const clap_plugin_descriptor_t* pluginDescriptor();
