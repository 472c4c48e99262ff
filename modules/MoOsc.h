// MoOsc: the arithmetic tone generator of eight voices (Sin, Tri, Sqr, Saw shaped from a phase
// ramp, or pitch-locked sample-and-hold noise), with pulse width, edge window and two LFO routings.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/FoldShape.h"
#include "modules/Module.h"
#include "modules/OscillatorKernel.h"
#include "modules/SignalInput.h"
#include "modules/VoiceKernels.h"

class ModuleOwner;

class MoOsc final : public Module {
public:
    // Waveform indices of the `form` input, truncScale(form, 4).
    enum Form : std::int32_t { Rnd = 0, Sin = 1, Tri = 2, Sqr = 3, Saw = 4 };

    explicit MoOsc(ModuleOwner* owner);
    ~MoOsc() = default;

    void paramChanged(std::int32_t index, float value) override;
    // Inline, so that a patch that calls it directly goes straight on to the voice loop.
    void process(std::int32_t frames, bool controlTick) override {
        if (controlTick) return stepThenRender(frames);
        render(frames);
    }

    // Read-only views of the derived state, for tests and the patch's diagnostics.
    std::int32_t waveform() const { return formIndex; }
    float phaseIncrement(int voice) const { return state.increment[voice]; }
    float voicePulseWidth(int voice) const { return state.voiceWidth[voice]; }
    float phase(int voice) const { return state.phase[voice]; }
    float amplitudeFactor() const { return amplitude; }
    float detunePitchOffset() const { return detuneOffset; }

    VoiceBuffer out;

    VoiceInput pitch;
    VoiceInput lfo1;
    VoiceInput lfo2;
    ScalarInput lfo1Dest;
    ScalarInput lfo2Dest;
    ScalarInput lfo1On;
    ScalarInput lfo2On;
    ScalarInput lfo1Level;
    ScalarInput lfo2Level;
    ScalarInput form;
    ScalarInput tune;
    ScalarInput detune;
    ScalarInput pulseWidth;

private:
    void controlStep();
    // On a control tick: the step, then the frames.
    void stepThenRender(int frames);
    void render(int frames) {
        if (formIndex == Rnd) return renderNoise(frames);
        loops.renderShaped(state, shape, amplitude, out, frames);
    }
    void renderNoise(int frames);

    ModuleOwner* owner;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
    std::int32_t formIndex = Rnd;
    float detuneOffset = 0.0f;
    float amplitude = 1.0f;
    ShapeConstants shape = {};  // of the last shaped form; Rnd leaves them as they were
    OscillatorVoices state;
};
