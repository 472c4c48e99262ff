// How long the instrument rings on after its last input and the end of its last note, at the
// settings as they stand: the vocoder's frame, the voices' release until they fall 90 dB, then
// the delay's echoes until they fall 90 dB below the first, the chorus's farthest tap, and the
// reverb's fall by 90 dB through its longest comb. An effect that is off adds nothing.
#pragma once

#include <cstdint>

#include "formats/common/EngineInstance.h"

struct TailSettings {
    // Normalized, as the parameters hold them.
    float release, delayTime, delayFeedback, delayLevel, chorusLevel, reverbTime, reverbLevel;

    // The engine's values now; safe from any thread, as every parameter read is.
    static TailSettings of(const EngineInstance& engine);
};

// In frames at the sample rate and the host's tempo in BPM; a tempo the engine does not take
// (or none) times the delay at the engine's own 120 BPM.
std::uint32_t tailFrames(const TailSettings& settings, double sampleRate, double tempo);
