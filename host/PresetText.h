// Wording shared by the errors about preset files and the info report: plug-in ids, counted
// things and programs out of range.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vst/AEffect.h"

// '7915' for 0x37393135; bytes outside printable ASCII become '.'.
std::string fourCharText(VstInt32 code);
// 'Prb1' (0x50726231).
std::string pluginIdText(VstInt32 id);
// "1 byte", "2 bytes": the noun gets an s unless there is exactly one.
std::string countText(std::uint64_t number, const char* noun);
// "program N is out of range: the plug-in has programs 0 to M" (or "no programs").
std::string programRangeError(int program, VstInt32 programs);
