// The amplifier: per-voice gain ramps from the last sub-block's gain to the envelope level.
#include "modules/MoVca.h"

#include "modules/MoMix.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Quad.h"
#include "modules/VoiceKernels.h"

MoVca::MoVca(ModuleOwner* synth) {
    in.bind(nullptr);
    gain.bind(nullptr);
    active = synth->activeVoices();
    synth->rack().addModule(this);
}

[[gnu::always_inline]] inline void MoVca::aim(std::int32_t frames, float* delta, float* reached) {
    // Four voices at a time: an idle voice aims at 0 and does not move (below), an active one
    // steps (target - current) / frames.
    const Quad frameCount(static_cast<float>(frames)), still(0.0f);
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const Quad sounding = Quad::nonZero(active + 4 * h);
        const Quad target = select(sounding, Quad::load(gain.values().value + 4 * h), still);
        target.store(targetGain + 4 * h);
        const Quad current = Quad::load(currentGain + 4 * h);
        const Quad step = (target - current) / frameCount;
        select(sounding, step, still).store(delta + 4 * h);
        // The accumulated gain equals the target up to rounding; an active voice takes the
        // target itself, so that a voice whose envelope reached exactly 0 keeps a gain of exactly
        // 0 when it goes idle, and a ramp to 1 leaves exactly 1.
        select(sounding, target, current).store(reached + 4 * h);
    }
}

[[gnu::always_inline]] inline void MoVca::settle(const float* reached) {
    for (int h = 0; h < 2; ++h) Quad::load(reached + 4 * h).store(currentGain + 4 * h);
}

void MoVca::process(std::int32_t frames, bool) {
    alignas(16) float delta[kVoices], reached[kVoices];
    aim(frames, delta, reached);
    // Frame f is scaled by current + f delta.
    loops.rampAllVoices(in.buffer(), currentGain, delta, out, frames);
    settle(reached);
}

void MoVca::processMixed(std::int32_t frames, MoMix& mixer) {
    if (&in.buffer() != &mixer.out || !mixer.allVoicesSound()) {
        mixer.process(frames, false);
        return process(frames, false);
    }
    float gains[3];
    mixer.gains(gains);
    alignas(16) float delta[kVoices], reached[kVoices];
    aim(frames, delta, reached);
    loops.mixRampAllVoices(mixer.in1.buffer(), mixer.in2.buffer(), mixer.in3.buffer(), gains,
                           currentGain, delta, out, frames);
    settle(reached);
}
