// Where a Windows host finds the 64-bit module inside a VST3 bundle.
#pragma once

#include <string>

// BUNDLE\Contents\x86_64-win\Marlune.vst3.
std::string vst3ModuleIn(const std::string& bundle);
