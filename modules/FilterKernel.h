// The ladder filter's per-sample loop, written once for any lane type (Quad, Oct, or a single
// lane): every lane computes exactly the same operations in the same order, so every build of it
// gives the same bits.
#pragma once

#include "modules/Buffers.h"

// Coefficients and memories in the lane layout of modules/Quad.h, eight floats each.
struct alignas(16) FilterVoices {
    float p[kVoices];   // gain on a stage's current input
    float p2[kVoices];  // gain on a stage's previous input
    float k[kVoices];   // gain on a stage's previous output (subtracted)
    float r[kVoices];   // feedback from the fourth stage
    float y1[kVoices];
    float y2[kVoices];
    float y3[kVoices];
    float y4[kVoices];
    float x[kVoices];  // previous filter input after the feedback
};

constexpr float kLadderClipCubic = 0.14815f;  // c - 0.14815 c^3 maps +-1.5 to +-1.0, flat there

// Frames 0..frames-1 of out from in through four stages and the clipped feedback; the band-pass
// takes the third stage less the fourth, three times.
template <class V>
void runLadderVoices(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                     int frames) {
    // All vectors in one frame loop: each is one long chain of dependent stages, and
    // interleaving them lets one run while another waits.
    constexpr int kGroups = kVoices / V::kLanes;
    const V limit(1.5f), minusLimit(-1.5f), cubic(kLadderClipCubic), one(1.0f), minusOne(-1.0f);
    const V bandPassGain(3.0f);
    V p[kGroups], p2[kGroups], k[kGroups], r[kGroups], y1[kGroups], y2[kGroups], y3[kGroups],
        y4[kGroups], x[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        const int lane = V::kLanes * g;
        p[g] = V::load(voices.p + lane);
        p2[g] = V::load(voices.p2 + lane);
        k[g] = V::load(voices.k + lane);
        r[g] = V::load(voices.r + lane);
        y1[g] = V::load(voices.y1 + lane);
        y2[g] = V::load(voices.y2 + lane);
        y3[g] = V::load(voices.y3 + lane);
        y4[g] = V::load(voices.y4 + lane);
        x[g] = V::load(voices.x + lane);
    }

    for (int f = 0; f < frames; ++f) {
        const float* input = in.frame(f);
        float* output = out.frame(f);
        for (int g = 0; g < kGroups; ++g) {
            const V xNew = V::load(input + V::kLanes * g) - y4[g] * r[g];
            const V s1 = xNew * p[g] + x[g] * p2[g] - y1[g] * k[g];
            const V s2 = s1 * p[g] + y1[g] * p2[g] - y2[g] * k[g];
            const V s3 = s2 * p[g] + y2[g] * p2[g] - y3[g] * k[g];
            const V u = s3 * p[g] + y3[g] * p2[g] - y4[g] * k[g];
            const V c = min(max(u, minusLimit), limit);
            const V s4 = c - c * c * c * cubic;
            x[g] = xNew;
            y1[g] = s1;
            y2[g] = s2;
            y3[g] = s3;
            y4[g] = s4;
            const V o = bandPass ? (s3 - s4) * bandPassGain : s4;
            min(max(o, minusOne), one).store(output + V::kLanes * g);
        }
    }

    for (int g = 0; g < kGroups; ++g) {
        const int lane = V::kLanes * g;
        y1[g].store(voices.y1 + lane);
        y2[g].store(voices.y2 + lane);
        y3[g].store(voices.y3 + lane);
        y4[g].store(voices.y4 + lane);
        x[g].store(voices.x + lane);
    }
}
