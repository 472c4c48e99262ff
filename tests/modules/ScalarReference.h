// Scalar references of the per-sample loops of the voice modules, written straight from the
// Parts one voice at a time, to check the four-lane vector code against, bit for bit (the same
// single-precision operations in the same order).
#pragma once

#include <algorithm>

namespace reference {

inline float clip1(float x) { return std::min(std::max(x, -1.0f), 1.0f); }

// One voice of MoOsc in forms 1-4 (forms 1-4).
struct OscVoice {
    float phase, increment, width, k1, k2, k3, k4, amplitude;

    float next() {
        phase += increment;
        if (phase >= 1.0f) phase -= 1.0f;
        const float period = 1.0f / increment;
        const float onePart = 1.0f - width;
        const float stretch = 1.0f / (1.0f - width);
        const float x = std::max(phase - width, 0.0f) * stretch;
        const float b = std::min(k2 - x, std::max(k1 - x, x));
        const float s = (b - 0.5f) * k3;
        const float y = clip1(s - s * s * s * k4);
        const float d = std::min(x, 1.0f - x);
        const float w = std::min(std::min(d, 0.5f - d) * onePart, increment) * period;
        return y * w * amplitude;
    }
};

// One voice of MoVcf (per frame).
struct LadderVoice {
    float p, p2, k, r;
    float y1 = 0, y2 = 0, y3 = 0, y4 = 0, x = 0;

    float next(float in, bool bandPass) {
        const float xNew = in - y4 * r;
        const float s1 = xNew * p + x * p2 - y1 * k;
        const float s2 = s1 * p + y1 * p2 - y2 * k;
        const float s3 = s2 * p + y2 * p2 - y3 * k;
        const float u = s3 * p + y3 * p2 - y4 * k;
        const float c = std::min(std::max(u, -1.5f), 1.5f);
        const float s4 = c - c * c * c * 0.14815f;
        x = xNew;
        y1 = s1;
        y2 = s2;
        y3 = s3;
        y4 = s4;
        return clip1(bandPass ? (s3 - s4) * 3.0f : s4);
    }
};

// One voice of MoVca over a sub-block of n frames: frame f uses current + f delta.
inline void vcaVoice(const float* in, float* out, int n, float current, float target) {
    const float delta = (target - current) / static_cast<float>(n);
    float g = current;
    for (int f = 0; f < n; ++f) {
        out[f] = in[f] * g;
        g += delta;
    }
}

}  // namespace reference
