// The oscillator: control-rate pitch and pulse width, per-sample shaping on the voice kernels.
#include "modules/MoOsc.h"

#include <bit>

#include "modules/FoldShape.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"
#include "modules/Quad.h"
#include "modules/VoiceKernels.h"
#include "modules/Random15.h"

namespace {

// Shape constants of forms Sin, Tri, Sqr and Saw (modules/FoldShape.h): s = (b - 0.5) K3 scales
// the folded ramp and s - K4 s^3 bends it, clipped to +-1.
constexpr float kLow = kTriangleMirrorLow, kHigh = kTriangleMirrorHigh;
constexpr ShapeConstants kShapes[5] = {
    {0.0f, 0.0f, 0.0f, 0.0f},                        // Rnd: unused, the constants stay as they were
    {kLow, kHigh, kShapeTwoPi, 0.14749262f},         // Sin: 2 pi times the +-1/4 triangle, bent
    {kLow, kHigh, 4.0f, 0.0f},                       // Tri: +-1/4 scaled to +-1
    {kLow, kHigh, 100000.0f, 0.0f},                  // Sqr: the triangle driven hard into the clip
    {kRampMirrorLow, kRampMirrorHigh, -2.0f, 0.0f},  // Saw: the ramp, falling from +1 to -1
};

constexpr float kDetuneSpan = 0.016666669f;  // 2/120 pitch units: detune 0..1 is -1..+1 semitone
constexpr float kMaxPulseWidth = 0.95f;      // the last 5 % of a cycle always sounds
constexpr float kNoiseHold = 0.05125f;       // cycles per held Rnd value: ~19.5 per cycle
constexpr float kPitchDepthScale = 0.001f;   // 10^(2 level) * 0.001: 0.001 .. 0.1 pitch units

enum Destination : std::int32_t { ToPitch = 0, ToPulseWidth = 1, ToAmplitude = 2 };

}  // namespace

MoOsc::MoOsc(ModuleOwner* synth) {
    for (VoiceInput* input : {&pitch, &lfo1, &lfo2}) input->bind(nullptr);
    for (ScalarInput* input : {&lfo1Dest, &lfo2Dest, &lfo1On, &lfo2On, &lfo1Level, &lfo2Level,
                               &form, &tune, &detune, &pulseWidth})
        input->bind(nullptr);
    detune.bind(&constSourceHalf);
    owner = synth;
    owner->rack().addModule(this);
}

void MoOsc::paramChanged(std::int32_t, float) {
    detuneOffset = (detune() - 0.5f) * kDetuneSpan;
    formIndex = truncScale(form(), 4);
    if (formIndex > Saw) formIndex = Saw;  // only an input above 1.0 could ask for more
    if (formIndex < Rnd) formIndex = Rnd;
    if (formIndex != Rnd) shape = kShapes[formIndex];
}

void MoOsc::controlStep() {
    const std::int32_t dest1 = truncScale(lfo1Dest(), 2);
    const std::int32_t dest2 = truncScale(lfo2Dest(), 2);
    const float level1 = lfo1Level();
    const float level2 = lfo2Level();
    const float mod1 = lfo1[0] * lfo1On();
    const float mod2 = lfo2[0] * lfo2On();

    amplitude = 1.0f + (dest1 == ToAmplitude ? mod1 * level1 : 0.0f) +
                (dest2 == ToAmplitude ? mod2 * level2 : 0.0f);

    const float widthInput = pulseWidth();
    const float tuneOffset = tune() * 0.4f - 0.2f;  // -24 .. +24 semitones, 0.2 = 24/120
    const float pitchMod1 =
        dest1 == ToPitch ? mod1 * fastPow10(2.0f * level1) * kPitchDepthScale : 0.0f;
    const float pitchMod2 =
        dest2 == ToPitch ? mod2 * fastPow10(2.0f * level2) * kPitchDepthScale : 0.0f;
    const float widthMod1 = dest1 == ToPulseWidth ? mod1 * level1 : 0.0f;
    const float widthMod2 = dest2 == ToPulseWidth ? mod2 * level2 : 0.0f;
    const float rate = static_cast<float>(sampleRate);
    const std::int32_t* active = owner->activeVoices();

    // Every voice on its own: the order, 7 down to 0 as the allocator scans, changes nothing.
    for (int i = kVoices - 1; i >= 0; --i) {
        if (!active[i]) continue;  // an idle voice keeps what it had
        const float width = clamp(widthInput + widthMod1 + widthMod2, 0.0f, kMaxPulseWidth);
        state.voiceWidth[i] = width;
        state.stretch[i] = 1.0f / (1.0f - width);
        state.onePart[i] = 1.0f - width;

        const float x = pitch[i] + tuneOffset + detuneOffset + pitchMod1 + pitchMod2;
        const float frequencyHz = noteFrequency(clamp(x, 0.0f, 1.0f));
        state.increment[i] = frequencyHz / rate;
        state.period[i] = 1.0f / state.increment[i];
    }
}

// Out of line: the sub-blocks between control ticks go straight on to their loop.
[[gnu::noinline]] void MoOsc::stepThenRender(int frames) {
    controlStep();
    render(frames);
}

void MoOsc::renderNoise(int frames) {
    alignas(16) float phase[kVoices], noise[kVoices];
    Quad active[2];
    for (int i = 0; i < kVoices; ++i) {
        phase[i] = state.phase[i];
        noise[i] = state.noise[i];
    }
    for (int h = 0; h < 2; ++h) active[h] = Quad::nonZero(owner->activeVoices() + 4 * h);
    Random15 random = owner->randomGenerator();
    const Quad hold(kNoiseHold), four(4.0f), silence(0.0f), gain(amplitude);

    for (int f = 0; f < frames; ++f) {
        // Every sounding voice's phase moves on; the ones that pass a hold draw their new
        // values in voice order 0..7, the order the shared generator's draws follow.
        int passed = 0;
        for (int h = 0; h < 2; ++h) {
            const Quad increment = Quad::load(state.increment + 4 * h);
            Quad p = Quad::load(phase + 4 * h);
            p = select(active[h], p + increment, p);
            p.store(phase + 4 * h);
            passed |= laneBits(active[h] & (p >= hold)) << (4 * h);
        }
        for (; passed != 0; passed &= passed - 1) {
            const int i = std::countr_zero(static_cast<unsigned>(passed));
            while (phase[i] >= kNoiseHold) {
                phase[i] -= kNoiseHold;
                // Seven bits to a multiple of 1/64 in -1 .. 63/64.
                noise[i] = (static_cast<float>(random.next() & 0x7F) / 128.0f - 0.5f) * 2.0f;
            }
        }
        // phase * 4 runs 0 .. 0.205 over one hold: widths above 0.795 silence its end; an
        // idle voice is silent.
        float* frame = out.frame(f);
        for (int h = 0; h < 2; ++h) {
            const Quad p = Quad::load(phase + 4 * h);
            const Quad sounding = Quad::load(state.onePart + 4 * h);  // 1 - voiceWidth
            const Quad n = select(active[h], select(p * four >= sounding, silence,
                                                    Quad::load(noise + 4 * h)),
                                  silence);
            n.store(noise + 4 * h);
            (n * gain).store(frame + 4 * h);
        }
    }

    owner->randomGenerator() = random;
    for (int i = 0; i < kVoices; ++i) {
        state.phase[i] = phase[i];
        state.noise[i] = noise[i];
    }
}
