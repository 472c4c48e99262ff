// The C face of an instance: the functions of its clap_plugin record and the extension tables
// it answers get_extension with, each a plain function over ClapInstrument.
#pragma once

#include "formats/clap/abi/Plugin.h"

// The record with every function set; desc and plugin_data are the instance's to fill.
clap_plugin_t pluginFunctions();
// Null for an extension the instrument does not have.
const void* pluginExtension(const char* id);
