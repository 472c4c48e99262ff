// The output stage: volume, pan and soft clip into the host's channels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/OutputStage.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

TEST(OutputStage, AppliesVolumePanAndSoftClip) {
    Knob volume, pan;
    StereoBuffer source;
    OutputStage stage;
    stage.volume.bind(&volume);
    stage.pan.bind(&pan);
    stage.output.bind(&source);
    const struct {
        float volume, pan, level, left, right;
    } cases[] = {
        {0.5f, 0.5f, 1.0f, 0.48125f, 0.48125f},  // gains 0.5 each: softClip(0.5)
        {0.5f, 0.0f, 1.0f, 0.85f, 0.0f},  // pan 0: gains 1 and 0, the right exactly silent
        {0.5f, 1.0f, 1.0f, 0.0f, 0.85f},
        {1.0f, 0.5f, 2.0f, 1.0f, 1.0f},          // 2.0 into softClip clips at 1
        {0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, -1.0f, -0.48125f, -0.48125f},
    };
    // 4 frames four at a time, 3 one by one.
    for (const auto& c : cases) {
        for (const int frames : {4, 3}) {
            volume.set(c.volume);
            pan.set(c.pan);
            for (int f = 0; f < frames; ++f) source.left(f) = source.right(f) = c.level;
            float out[2][4] = {};
            stage.run(frames, out[0], out[1]);
            const int last = frames - 1;
            EXPECT_FLOAT_EQ(out[0][last], c.left) << c.volume << " " << c.pan << " " << frames;
            EXPECT_FLOAT_EQ(out[1][last], c.right) << c.volume << " " << c.pan << " " << frames;
        }
    }
}

}  // namespace

// Calls of one to seven frames: the frames after the last four go two at a time, each frame's
// left and right side by side. Every sample takes the clip of its own value at gains 0.5 (volume
// 0.5, pan in the middle); the frame after the last is never written, nor read into any other.
TEST(OutputStage, TheLastFramesOfACallTakeTheirOwnClip) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr int kMost = 7;
    // In, and softClip(in / 2) by hand: 0.5 - 0.15 / 8, 1 - 0.15, 1.5 - 0.15 * 3.375, 0 from -0.
    const struct {
        float in, out;
    } samples[kMost] = {{1.0f, 0.48125f}, {2.0f, 0.85f},         {3.0f, 0.99375f},
                        {-4.0f, -1.0f},   {kInfinity, 1.0f},     {-0.0f, 0.0f},
                        {kNaN, kNaN}};
    Knob volume, pan;
    volume.set(0.5f);
    pan.set(0.5f);
    StereoBuffer source;
    OutputStage stage;
    stage.volume.bind(&volume);
    stage.pan.bind(&pan);
    stage.output.bind(&source);
    const auto expectSample = [](float value, float expected, const char* side, int f, int n) {
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value)) << side << " frame " << f << " of " << n;
        } else {
            EXPECT_FLOAT_EQ(value, expected) << side << " frame " << f << " of " << n;
            EXPECT_EQ(std::signbit(value), std::signbit(expected)) << side << " frame " << f;
        }
    };
    for (int n = 1; n <= kMost; ++n) {
        for (int f = 0; f < n; ++f) {
            source.left(f) = samples[f].in;
            source.right(f) = samples[kMost - 1 - f].in;
        }
        source.left(n) = source.right(n) = 2.0f;  // clipped to 0.85 if it leaked anywhere
        float out[2][kMost + 1];
        for (auto& side : out)
            for (float& sample : side) sample = 5.0f;
        stage.run(n, out[0], out[1]);
        for (int f = 0; f < n; ++f) {
            expectSample(out[0][f], samples[f].out, "left", f, n);
            expectSample(out[1][f], samples[kMost - 1 - f].out, "right", f, n);
        }
        EXPECT_EQ(out[0][n], 5.0f) << "after " << n;
        EXPECT_EQ(out[1][n], 5.0f) << "after " << n;
    }
}
