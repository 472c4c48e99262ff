// The report of `marlune info`: what a plug-in tells a host about itself.
#pragma once

#include <ostream>
#include <string>

#include "platform/vst/AEffect.h"

class HostedPlugin;

// Identity, the AEffect record's fields, then one "param" line per parameter and one "program"
// line per program, so that scripts can pick them out.
void writePluginInfo(HostedPlugin& plugin, std::ostream& out);
