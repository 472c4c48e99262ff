// The oscillator's per-sample loop for the shaped forms, written once for any lane type (Quad,
// Oct, or a single lane): every lane computes exactly the same operations in the same order, so
// every build of it gives the same bits.
#pragma once

#include "modules/Buffers.h"
#include "modules/FoldShape.h"

// Per-voice state in the lane layout of modules/Quad.h, eight floats per quantity.
struct alignas(16) OscillatorVoices {
    float increment[kVoices] = {};   // phase advance per sample: frequency / sampleRate
    float period[kVoices] = {};      // 1 / increment, samples per cycle
    float voiceWidth[kVoices] = {};  // silent fraction of the cycle, 0..0.95
    float onePart[kVoices] = {};     // 1 - voiceWidth
    float stretch[kVoices] = {};     // 1 / (1 - voiceWidth)
    float noise[kVoices] = {0.001f, 0.001f, 0.001f, 0.001f,
                            0.001f, 0.001f, 0.001f, 0.001f};  // held Rnd value
    float phase[kVoices] = {};  // 0..1, or 0..0.05125 in the Rnd form
};

// Frames 0..frames-1 of out from the voices' phases, which it advances. Lanes of one vector at a
// time through all frames keep its state and the constants in registers.
// unityGain: amplitude is exactly 1, by which a product stays what it is.
template <class V, bool unityGain>
void renderShapedVoices(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                        VoiceBuffer& out, int frames) {
    const V k1(shape.k1), k2(shape.k2), k3(shape.k3), k4(shape.k4);
    const V one(1.0f), half(0.5f), zero(0.0f), minusOne(-1.0f);
    const V gain(amplitude);
    for (int lane = 0; lane < kVoices; lane += V::kLanes) {
        const V increment = V::load(voices.increment + lane);
        const V period = V::load(voices.period + lane);
        const V width = V::load(voices.voiceWidth + lane);
        const V onePart = V::load(voices.onePart + lane);
        const V stretch = V::load(voices.stretch + lane);
        V phase = V::load(voices.phase + lane);
        for (int f = 0; f < frames; ++f) {
            phase = phase + increment;
            phase = select(phase >= one, phase - one, phase);
            // 0 through the silent gap, then a ramp 0..1 over the rest of the cycle.
            const V x = max(phase - width, zero) * stretch;
            const V b = min(k2 - x, max(k1 - x, x));
            const V s = (b - half) * k3;
            const V y = min(max(s - s * s * s * k4, minusOne), one);
            // Edge window: the phase distance to the nearest of x = 0, 1/2, 1, in samples, capped
            // at one; it pulls the output to zero within one sample of every discontinuity.
            const V d = min(x, one - x);
            const V w = min(min(d, half - d) * onePart, increment) * period;
            const V shaped = y * w;
            (unityGain ? shaped : shaped * gain).store(out.frame(f) + lane);
        }
        phase.store(voices.phase + lane);
    }
}

// The kernel for the amplitude: without the last product where it is exactly 1 (no LFO on it).
template <class V>
void renderShapedVoices(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                        VoiceBuffer& out, int frames) {
    if (amplitude == 1.0f)
        renderShapedVoices<V, true>(voices, shape, amplitude, out, frames);
    else
        renderShapedVoices<V, false>(voices, shape, amplitude, out, frames);
}
