// The material the peer vocoders get: the bench's chord as plain saws on channel 1 (the carrier)
// and the bench's noise on channel 2 (the voice), as a 32-bit float WAV file.
#pragma once

#include <string>

#include "bench/instrument/NoiseLoop.h"

bool writePeerMaterial(const std::string& path, double seconds, int sampleRate,
                       const NoiseLoop& voice, std::string& error);
