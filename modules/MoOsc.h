// MoOsc: the arithmetic tone generator of eight voices (Sin, Tri, Sqr, Saw shaped from a phase
// ramp, or pitch-locked sample-and-hold noise), with pulse width, edge window and two LFO routings.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoOsc final : public Module {
public:
    // Waveform indices of the `form` input, truncScale(form, 4).
    enum Form : std::int32_t { Rnd = 0, Sin = 1, Tri = 2, Sqr = 3, Saw = 4 };

    explicit MoOsc(ModuleOwner* owner);
    ~MoOsc() = default;

    void paramChanged(std::int32_t index, float value) override;
    void process(std::int32_t frames, bool controlTick) override;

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
    // Per-voice state in the lane layout of modules/Quad.h: eight floats per quantity, then the
    // four shape constants once per lane.
    struct alignas(16) VoiceState {
        float increment[kVoices] = {};   // phase advance per sample: frequency / sampleRate
        float period[kVoices] = {};      // 1 / increment, samples per cycle
        float voiceWidth[kVoices] = {};  // silent fraction of the cycle, 0..0.95
        float onePart[kVoices] = {};     // 1 - voiceWidth
        float stretch[kVoices] = {};     // 1 / (1 - voiceWidth)
        float noise[kVoices] = {0.001f, 0.001f, 0.001f, 0.001f,
                                0.001f, 0.001f, 0.001f, 0.001f};  // held Rnd value
        float phase[kVoices] = {};  // 0..1, or 0..0.05125 in the Rnd form
        float k1[4] = {};
        float k2[4] = {};
        float k3[4] = {};
        float k4[4] = {};
    };
    static_assert(sizeof(VoiceState) == 72 * sizeof(float));

    void controlStep();
    void renderShaped(int frames);
    void renderNoise(int frames);

    ModuleOwner* owner;
    std::int32_t formIndex = Rnd;
    float detuneOffset = 0.0f;
    float amplitude = 1.0f;
    VoiceState state;
};
