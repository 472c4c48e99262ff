// The mixer's and the amplifier's per-sample loops, apart and in one, written once for any lane
// type: the same operations in the same order in every lane, so every build gives the same bits.
#pragma once

#include "modules/Buffers.h"

// out = a g1 + b g2 + c g3 on the lanes from first for lanes of V, frames 0..frames-1.
template <class V>
inline void mixVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                      const float (&gains)[3], VoiceBuffer& out, int first, int frames) {
    const V g1(gains[0]), g2(gains[1]), g3(gains[2]);
    for (int f = 0; f < frames; ++f) {
        const V mixed = V::load(a.frame(f) + first) * g1 + V::load(b.frame(f) + first) * g2 +
                        V::load(c.frame(f) + first) * g3;
        mixed.store(out.frame(f) + first);
    }
}

// out = in times a gain ramp: frame f by gain + f step, the ramp summed step by step.
template <class V>
inline void rampVoices(const VoiceBuffer& in, const float* gain, const float* step,
                       VoiceBuffer& out, int frames) {
    for (int lane = 0; lane < kVoices; lane += V::kLanes) {
        const V increment = V::load(step + lane);
        V g = V::load(gain + lane);
        for (int f = 0; f < frames; ++f) {
            (V::load(in.frame(f) + lane) * g).store(out.frame(f) + lane);
            g = g + increment;
        }
    }
}

// The two in one pass: the mix of each frame scaled by the ramp as rampVoices scales it, never
// stored between them, so that the same operations in the same order give the same bits.
template <class V>
inline void mixRampVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                          const float (&gains)[3], const float* gain, const float* step,
                          VoiceBuffer& out, int frames) {
    const V g1(gains[0]), g2(gains[1]), g3(gains[2]);
    for (int lane = 0; lane < kVoices; lane += V::kLanes) {
        const V increment = V::load(step + lane);
        V g = V::load(gain + lane);
        for (int f = 0; f < frames; ++f) {
            const V mixed = V::load(a.frame(f) + lane) * g1 + V::load(b.frame(f) + lane) * g2 +
                            V::load(c.frame(f) + lane) * g3;
            (mixed * g).store(out.frame(f) + lane);
            g = g + increment;
        }
    }
}
