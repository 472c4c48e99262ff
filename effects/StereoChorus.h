// A chorus whose two channels read one swept tap each, moving in opposite directions.
#pragma once

#include <cstdint>

#include "modules/NumericHelpers.h"

class StereoChorus {
public:
    static constexpr int kLineSamples = 4096;  // 2^12 floats, ~93 ms at 44.1 kHz
    static constexpr std::int32_t kLineMask = kLineSamples - 1;
    static constexpr std::int32_t kCentreSamples = 1500;  // ~34 ms at 44.1 kHz
    static constexpr float kSweepSamples = 100.0f;        // each tap moves +-100 around the centre
    // The rate (0..1) times this is the oscillator's k: about sqrt(k) rad per sample, so at most
    // sqrt(1e-7) * 44100 / 2 pi = 2.2 Hz at 44.1 kHz.
    static constexpr float kRateScale = 1e-7f;

    // Two zeroed lines of kLineSamples floats, left and right, which the caller keeps.
    StereoChorus(float* left, float* right);

    // On a control tick: a rate that gives a new k restarts the oscillator at its peak.
    void setRate(float rate);
    // For the next blocks: the level of the taps (0..1).
    void configure(float tapLevel) { level = tapLevel; }

    // Frames 0..frames-1 of both channels in place: the input plus the taps at the level.
    void process(float* left, float* right, int frames);

private:
    // The chorus as the frames of one block use it, a local of the frame loop so that its state
    // stays in registers.
    struct Block {
        // One frame in place.
        void process(float& left, float& right) {
            x = clip1(x + v);
            v = v - x * k;
            pos = (pos + 1) & kLineMask;

            // Taps 1500 - m and 1500 + m samples back: the two sides sweep in opposite
            // directions. For negative m, mi is truncated toward zero and the same formula
            // extrapolates.
            lineL[pos] = left;
            lineR[pos] = right;
            const float m = x * kSweepSamples;
            const std::int32_t mi = static_cast<std::int32_t>(m);
            const float fr = m - static_cast<float>(mi);
            const std::int32_t a = (pos + mi - kCentreSamples) & kLineMask;
            const float cL = lineL[a] + (lineL[(a + 1) & kLineMask] - lineL[a]) * fr;
            const std::int32_t b = (pos - kCentreSamples - mi) & kLineMask;
            const float cR = lineR[b] + (lineR[(b - 1) & kLineMask] - lineR[b]) * fr;
            left = cL * level + left;
            right = cR * level + right;
        }

        float* lineL;
        float* lineR;
        std::int32_t pos;
        float x;
        float v;
        float k;
        float level;
    };

    float* line[2];
    std::int32_t writePos = 0;
    float lfoX = 1.0f;  // the oscillator, starting at its peak
    float lfoV = 0.0f;
    float lfoK = 2e-8f;
    float level = 0.0f;
};
