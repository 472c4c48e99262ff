// How long the instrument rings on after its last input, at the effects' settings as they stand:
// the vocoder's frame, then the delay's echoes until they fall 90 dB below the first, the
// chorus's farthest tap, and the reverb's fall by 90 dB through its longest comb. An effect that
// is off adds nothing, so with all three off only the frame remains.
#pragma once

#include <cstdint>

#include "formats/common/EngineInstance.h"

struct EffectSettings {
    // Normalized, as the parameters hold them.
    float delayTime, delayFeedback, delayLevel, chorusLevel, reverbTime, reverbLevel;

    // The engine's values now; safe from any thread, as every parameter read is.
    static EffectSettings of(const EngineInstance& engine);
};

// In frames at the sample rate and the host's tempo in BPM; a tempo the engine does not take
// (outside 1..1000, or none) times the delay at its own 120 BPM, as the engine does.
std::uint32_t effectTailFrames(const EffectSettings& settings, double sampleRate, double tempo);
