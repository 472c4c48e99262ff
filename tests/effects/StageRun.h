// One block of an effect stage run over silence with a sample at its first frame, and where the
// result rises above a threshold.
#pragma once

#include <cmath>
#include <vector>

struct StageOutput {
    std::vector<float> left, right;
};

// frames frames through block: silence, but firstLeft and firstRight at the first.
template <class Block>
StageOutput runFromFirstSample(Block& block, int frames, float firstLeft, float firstRight) {
    StageOutput out;
    for (int f = 0; f < frames; ++f) {
        float left = f == 0 ? firstLeft : 0.0f;
        float right = f == 0 ? firstRight : 0.0f;
        block.process(left, right);
        out.left.push_back(left);
        out.right.push_back(right);
    }
    return out;
}

// Frames after frame 0 whose magnitude exceeds threshold.
inline std::vector<int> peaksAfterStart(const std::vector<float>& signal, float threshold) {
    std::vector<int> frames;
    for (size_t f = 1; f < signal.size(); ++f)
        if (std::fabs(signal[f]) > threshold) frames.push_back(static_cast<int>(f));
    return frames;
}
