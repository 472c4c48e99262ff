// The report of `marlune info`: what a plug-in tells a host about itself.
#pragma once

#include <ostream>
#include <string>

#include "platform/vst/AEffect.h"

class HostedPlugin;

// '7915' for 0x37393135; bytes outside printable ASCII become '.'.
std::string fourCharText(VstInt32 code);

// Identity, the AEffect record's fields, then one "param" line per parameter and one "program"
// line per program, so that scripts can pick them out.
void writePluginInfo(HostedPlugin& plugin, std::ostream& out);
