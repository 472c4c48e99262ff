// The comb reverb on its own: the first and second echoes of each bank, the share of each bank on
// each side, and the combs standing still while it is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/CombReverb.h"
#include "modules/FloatControl.h"
#include "tests/effects/StageRun.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
// The combs of each bank, shortest first; all first echoes come before 2 * 601.
const std::vector<int> kDelays[2] = {
    {601, 647, 701, 757, 797, 857, 907, 957, 997, 1049, 1103, 1151},
    {613, 653, 691, 751, 809, 853, 911, 953, 1009, 1051, 1109, 1153},
};

class ReverbRig {
public:
    // At level 1: echoes of 0.2 times the comb gains.
    explicit ReverbRig(float stereo = 1.0f, double rate = 44100.0, float decayTime = 1.0f) {
        set(rate, decayTime, 1.0f, stereo);
    }

    // As the module sets it: on a parameter change and for the next block.
    void set(double rate, float time, float level, float stereo) {
        reverb.update(rate, time, level, stereo);
        reverb.configure(time);
    }

    // Silence with a sample of each size at its first frame.
    StageOutput run(int frames, float firstLeft = 0.0f, float firstRight = 0.0f) {
        return runFromFirstSample(reverb, frames, firstLeft, firstRight);
    }

    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    std::vector<float> storage = std::vector<float>(CombReverb::kStorageFloats);
    CombReverb reverb{storage.data()};
};

TEST(CombReverb, EachCombAnswersOnceAtItsLengthWithItsGain) {
    struct Case {
        int bank;
        double rate;
        float time;
        int delay;
        double gain;  // from python3: 10 ** ((-3 * delay / rate) / (3.9 * time + 0.1))
    };
    const Case cases[] = {
        {kLeft, 44100.0, 1.0f, 601, 0.97673986058814890},  // 4 s to -60 dB
        {kLeft, 44100.0, 1.0f, 647, 0.97498200170441310},
        {kLeft, 44100.0, 1.0f, 1151, 0.95592797225441980},
        {kRight, 44100.0, 1.0f, 613, 0.97628098338419810},
        {kLeft, 48000.0, 0.2f, 601, 0.90639049150244170},  // 0.88 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " delay " << c.delay);
        ReverbRig rig(1.0f, c.rate, c.time);  // each bank on its own side only
        const float in = 1.0f;
        const StageOutput out =
            rig.run(1200, c.bank == kLeft ? in : 0.0f, c.bank == kRight ? in : 0.0f);
        const std::vector<float>& own = c.bank == kLeft ? out.left : out.right;
        const std::vector<float>& other = c.bank == kLeft ? out.right : out.left;
        EXPECT_EQ(own[0], 1.0f);  // the dry sample
        EXPECT_EQ(peaksAfterStart(own, 0.0f), kDelays[c.bank]);
        EXPECT_EQ(peaksAfterStart(other, 0.0f), std::vector<int>{});
        EXPECT_NEAR(own[static_cast<size_t>(c.delay)], 0.2 * c.gain, 1e-7);  // level 1: 0.2
    }
}

TEST(CombReverb, TheSecondEchoHasTheGainSquared) {
    ReverbRig rig;
    const StageOutput out = rig.run(1300, 1.0f, 0.0f);
    EXPECT_NEAR(out.left[1202], 0.2 * 0.97673986058814890 * 0.97673986058814890, 1e-7);
    // No other comb answers between the last first echo and the first second echo.
    for (int f = 1152; f < 1202; ++f) ASSERT_EQ(out.left[static_cast<size_t>(f)], 0.0f) << f;
}

TEST(CombReverb, StereoSetsEachBanksShareOfEachSide) {
    struct Case {
        float stereo;
        float own, other;  // 0.5 + stereo / 2 and 0.5 - stereo / 2
    };
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {0.5f, 0.75f, 0.25f}, {1.0f, 1.0f, 0.0f}};
    const double left601 = 0.2 * 0.97673986058814890;
    const double right613 = 0.2 * 0.97628098338419810;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stereo);
        ReverbRig rig(c.stereo);
        const StageOutput out = rig.run(700, 1.0f, 1.0f);
        // Frame 601 holds only the left bank's first comb, frame 613 only the right bank's.
        EXPECT_NEAR(out.left[601], c.own * left601, 1e-7);
        EXPECT_NEAR(out.right[601], c.other * left601, 1e-7);
        EXPECT_NEAR(out.left[613], c.other * right613, 1e-7);
        EXPECT_NEAR(out.right[613], c.own * right613, 1e-7);
    }
}

TEST(CombReverb, OffPassesTheFramesAndKeepsTheCombs) {
    struct Case {
        float level, time;  // one of them 0 switches it off
    };
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " time " << c.time);
        ReverbRig rig;
        rig.run(300, 1.0f, 0.0f);  // stored, the first echo due at frame 601
        rig.set(44100.0, c.time, c.level, 1.0f);
        std::vector<float> left(256, 0.25f), right(256, -0.5f);
        for (int block = 0; block < 4; ++block) rig.reverb.process(left.data(), right.data(), 256);
        EXPECT_EQ(left, std::vector<float>(256, 0.25f));
        EXPECT_EQ(right, std::vector<float>(256, -0.5f));

        // Back on, the combs go on from where they stopped: the first echo 301 frames later.
        rig.set(44100.0, 1.0f, 1.0f, 1.0f);
        const StageOutput on = rig.run(400);
        EXPECT_EQ(peaksAfterStart(on.left, 0.0f), (std::vector<int>{301, 347}));
        EXPECT_NEAR(on.left[301], 0.2 * 0.97673986058814890, 1e-7);
    }
}

// Short calls go frame by frame, longer ones comb by comb: the same bits either way, across the
// ends of the rings. After a first call of its own length the blocks start (write slot 1 +
// frames so far) where the reads stop or start wrapping: blocks of 4 after 4 end at the
// shortest comb's length (597 + 4 = 601) and start at the longest's (1153), after 5 one past
// the shortest (598 + 4), blocks of 16 after 15 one short of the longest (1152).
TEST(CombReverb, FrameByFrameGivesTheBlockBits) {
    struct Calls {
        int first;
        int block;
    };
    for (const Calls calls : {Calls{250, 250}, Calls{4, 4}, Calls{5, 4}, Calls{15, 16}}) {
        SCOPED_TRACE(testing::Message() << calls.first << " then blocks of " << calls.block);
        ReverbRig byFrame, byBlock;
        std::vector<float> left(5000), right(5000);
        std::uint32_t noise = 9;
        for (std::size_t f = 0; f < left.size(); ++f) {
            noise = noise * 1664525u + 1013904223u;
            left[f] = static_cast<float>(static_cast<std::int32_t>(noise)) * 4e-10f;
            right[f] = 0.3f * left[f];
        }
        std::vector<float> blockLeft = left, blockRight = right;
        const auto length = [&](std::size_t f, int most) {
            return static_cast<int>(std::min<std::size_t>(most, left.size() - f));
        };
        for (std::size_t f = 0; f < left.size(); f += 3)
            byFrame.reverb.process(left.data() + f, right.data() + f, length(f, 3));
        for (std::size_t f = 0; f < blockLeft.size();) {
            const int n = length(f, f == 0 ? calls.first : calls.block);
            byBlock.reverb.process(blockLeft.data() + f, blockRight.data() + f, n);
            f += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(left, blockLeft);
        EXPECT_EQ(right, blockRight);
    }
}

}  // namespace
