// The bench's modulator: a few seconds of fixed-seed white noise, played in a loop, so that every
// run and every machine feeds the plug-in the same samples.
#pragma once

#include <cstdint>
#include <vector>

class NoiseLoop {
public:
    static constexpr std::int64_t kFrames = 1 << 18;  // 5.9 s at 44100 Hz
    static constexpr int kMaxBlock = 8192;            // the longest block at() hands out whole
    static constexpr float kPeak = 0.25f;             // uniform in ±kPeak: -17 dBFS RMS

    NoiseLoop();

    // kMaxBlock frames of the loop from this frame on, in one piece.
    const float* at(std::int64_t frame) const { return samples.data() + frame % kFrames; }

private:
    std::vector<float> samples;  // the loop, then its first kMaxBlock frames again
};
