// The output stage: volume, pan and soft clip into the host's channels.
#include <gtest/gtest.h>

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
