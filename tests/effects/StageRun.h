// An effect stage run over silence with a sample at its first frame, and where the result rises
// above a threshold.
#pragma once

#include <cmath>
#include <vector>

#include "effects/EffectStage.h"
#include "modules/Buffers.h"

struct StageOutput {
    std::vector<float> left, right;
};

// frames frames through stage, in calls of at most kMaxFrames as the module makes them: silence,
// but firstLeft and firstRight at the first.
template <EffectStage Stage>
StageOutput runFromFirstSample(Stage& stage, int frames, float firstLeft, float firstRight) {
    StageOutput out;
    out.left.assign(static_cast<size_t>(frames), 0.0f);
    out.right.assign(static_cast<size_t>(frames), 0.0f);
    out.left[0] = firstLeft;
    out.right[0] = firstRight;
    for (int f = 0; f < frames; f += kMaxFrames) {
        const int n = frames - f < kMaxFrames ? frames - f : kMaxFrames;
        stage.process(out.left.data() + f, out.right.data() + f, n);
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
