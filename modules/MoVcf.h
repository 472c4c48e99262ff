// MoVcf: the per-voice resonant four-pole ladder filter (the published digital Moog
// approximation), cutoff as a pitch value with keyboard tracking and two LFO routings.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/FilterKernel.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"
#include "modules/VoiceKernels.h"

class ModuleOwner;

class MoVcf final : public Module {
public:
    // Filter modes, 2 - truncScale(mode, 2); Unset until the first paramChanged.
    enum Mode : std::int32_t { HighPass = 0, BandPass = 1, LowPass = 2, Unset = -1 };

    explicit MoVcf(ModuleOwner* owner);
    ~MoVcf() = default;

    void paramChanged(std::int32_t index, float value) override;
    // Inline, so that a patch that calls it directly goes straight on to the ladder.
    void process(std::int32_t frames, bool controlTick) override {
        if (controlTick) updateCoefficients();
        loops.runLadder(state, currentMode == BandPass, in.buffer(), out, frames);
    }

    // Read-only views of the derived state, for tests.
    std::int32_t filterMode() const { return currentMode; }
    float stageGain(int voice) const { return state.p[voice]; }
    float previousInputGain(int voice) const { return state.p2[voice]; }
    float feedbackPole(int voice) const { return state.k[voice]; }
    float feedbackGain(int voice) const { return state.r[voice]; }
    float lastStageOutput(int voice) const { return state.y4[voice]; }
    float lfo1PitchDepth() const { return lfo1Depth; }
    float lfo2PitchDepth() const { return lfo2Depth; }

    VoiceBuffer out;

    BufferInput in;
    VoiceInput pitch;
    VoiceInput lfo1;
    ScalarInput lfo1Level;
    ScalarInput lfo1On;
    VoiceInput lfo2;
    ScalarInput lfo2Level;
    ScalarInput lfo2On;
    ScalarInput cutoff;
    ScalarInput resonance;
    ScalarInput mode;

private:
    void updateCoefficients();
    void clearState();

    ModuleOwner* owner;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
    float lfo1Depth = 0.0f;  // cutoff modulation depths, pitch units
    float lfo2Depth = 0.0f;
    FilterVoices state = {};
    std::int32_t currentMode = Unset;
};
