// How late the vocoded signal leaves the engine: one vocoder frame after it came in, 512 samples
// at every rate, since the frame is a count of samples. Every format but VST 2.4 reports it (the
// VST build reports no delay, as it always has).
#pragma once

#include <cstdint>

#include "vocoder/MoVocoder.h"

constexpr std::uint32_t kEngineLatencyFrames = MoVocoder::kFrameSize;
