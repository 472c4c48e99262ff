// The tempo delay on its own: note-value lengths, echo gains, the guard against denormals and a
// length change over a stored signal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/TempoDelay.h"
#include "modules/FloatControl.h"
#include "tests/effects/StageRun.h"

namespace {

constexpr float kWholeNote = 88200.0f;  // 120 beats per minute at 44.1 kHz: two seconds

class DelayRig {
public:
    struct Settings {
        float wholeNote = kWholeNote;
        float time = 0.0f;
        float feedback = 0.0f;
        float level = 1.0f;
    };

    // Silence with a sample of each size at its first frame, at these settings.
    StageOutput run(const Settings& s, int frames, float firstLeft = 0.0f,
                    float firstRight = 0.0f) {
        delay.configure(s.wholeNote, s.time, s.feedback, s.level);
        return runFromFirstSample(delay, frames, firstLeft, firstRight);
    }

    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    std::vector<float> lines[2] = {std::vector<float>(TempoDelay::kLineSamples),
                                   std::vector<float>(TempoDelay::kLineSamples)};
    TempoDelay delay{lines[0].data(), lines[1].data()};
};

TEST(TempoDelay, AnImpulseReturnsAfterTheNoteValue) {
    struct Case {
        float wholeNote;
        float time;
        int length;  // trunc(wholeNote * noteFractions[trunc(9 * time)]), modulo 2^20
    };
    const Case cases[] = {
        {kWholeNote, 0.0f, 2756},      // 1/32: 2756.25
        {kWholeNote, 0.1f, 2756},      // trunc(0.9) is still 1/32
        {kWholeNote, 0.12f, 3675},     // 1/24
        {kWholeNote, 0.3f, 5512},      // 1/16: 5512.5
        {kWholeNote, 0.35f, 7350},     // 1/12
        {kWholeNote, 0.5f, 11025},     // 1/8
        {96000.0f, 0.6f, 16000},       // 1/6 of a whole note at 48 kHz
        {kWholeNote, 0.7f, 22050},     // 1/4
        {kWholeNote, 0.8f, 29400},     // 1/3
        {kWholeNote, 0.99f, 44100},    // 1/2
        {kWholeNote, 1.0f, 88200},     // 1/1 only at exactly 1
        {2116800.0f, 1.0f, 19648},     // 5 beats per minute: 2116800 - 2 * 2^20
        {16777216.0f, 1.0f, 1048576},  // 2^24, a multiple of the line: one whole line back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wholeNote << " samples, time " << c.time);
        DelayRig rig;
        const StageOutput out = rig.run({c.wholeNote, c.time}, c.length + 100, 1.0f, 0.5f);
        EXPECT_EQ(out.left[0], 1.0f);  // the dry signal
        EXPECT_EQ(peaksAfterStart(out.left, 0.25f), std::vector<int>{c.length});
        EXPECT_EQ(peaksAfterStart(out.right, 0.125f), std::vector<int>{c.length});
        EXPECT_EQ(out.left[static_cast<size_t>(c.length)], 1.0f);  // 1 + 1e-12 is 1 as a float
        EXPECT_EQ(out.right[static_cast<size_t>(c.length)], 0.5f);
    }
}

TEST(TempoDelay, EchoesFallByTheFeedbackAtTheLevel) {
    struct Case {
        float feedback, level;
        double ratio;  // feedback * 0.9 per repeat
    };
    const Case cases[] = {{1.0f, 0.5f, 0.9}, {0.5f, 1.0f, 0.45}, {0.0f, 0.25f, 0.0}};
    constexpr int kLength = 2756;
    constexpr int kEchoes = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feedback " << c.feedback << " level " << c.level);
        DelayRig rig;
        const StageOutput out =
            rig.run({kWholeNote, 0.0f, c.feedback, c.level}, kLength * kEchoes + 1, 1.0f, -1.0f);
        for (int echo = 1; echo <= kEchoes; ++echo) {
            const size_t f = static_cast<size_t>(echo * kLength);
            const double expected = c.level * std::pow(c.ratio, echo - 1);
            EXPECT_NEAR(out.left[f], expected, 1e-6 * expected + 1e-11) << echo;
            EXPECT_NEAR(out.right[f], -expected, 1e-6 * expected + 1e-11) << echo;
        }
    }
}

TEST(TempoDelay, SilenceRecirculatesOnlyTheGuard) {
    DelayRig rig;
    const StageOutput out = rig.run({}, 2 * 2756);
    for (size_t f = 0; f < out.left.size(); ++f) {
        // Zeroed at first; from the length on, each read finds a write of 0 + 1e-12.
        const float expected = f < 2756 ? 0.0f : 1e-12f;
        ASSERT_EQ(out.left[f], expected) << f;
        ASSERT_EQ(out.right[f], expected) << f;
    }
}

TEST(TempoDelay, ANewLengthReadsTheStoredSignalWithoutClearingIt) {
    DelayRig rig;
    const StageOutput before = rig.run({kWholeNote, 0.7f}, 10000, 1.0f, 1.0f);  // 1/4: 22050
    EXPECT_EQ(peaksAfterStart(before.left, 0.5f), std::vector<int>{});

    // 1/8: 11025, 1025 frames from now.
    const StageOutput after = rig.run({kWholeNote, 0.5f}, 20000);
    EXPECT_EQ(peaksAfterStart(after.left, 0.5f), std::vector<int>{1025});
    EXPECT_EQ(peaksAfterStart(after.right, 0.5f), std::vector<int>{1025});
}

// The engine runs the delay a block at a time, four frames at once where that reads only slots
// written before: the same bits as in calls of one frame, at lengths that read within the same
// four, and across the end of the line.
TEST(TempoDelay, ABlockAtOnceGivesTheFramesOneByOne) {
    for (float wholeNote : {0.0f, 32.0f, 64.0f, 96.0f, 128.0f, 160.0f, 32000.0f}) {
        for (bool nearTheEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << "length " << wholeNote / 32 << " near the end "
                                            << nearTheEnd);
            DelayRig byFrame, byBlock;
            const DelayRig::Settings s{wholeNote, 0.0f, 0.7f, 0.8f};  // time 0: 1/32
            for (DelayRig* rig : {&byFrame, &byBlock}) {
                if (nearTheEnd) rig->run(s, TempoDelay::kLineSamples - 300);
                rig->delay.configure(s.wholeNote, s.time, s.feedback, s.level);
            }
            std::uint32_t noise = 3;
            for (int call = 0; call < 3; ++call) {
                std::vector<float> left(251), right(251);
                for (std::size_t f = 0; f < left.size(); ++f) {
                    noise = noise * 1664525u + 1013904223u;
                    left[f] = static_cast<float>(static_cast<std::int32_t>(noise)) * 4e-10f;
                    right[f] = -0.5f * left[f];
                }
                std::vector<float> blockLeft = left, blockRight = right;
                for (std::size_t f = 0; f < left.size(); ++f)
                    byFrame.delay.process(&left[f], &right[f], 1);
                byBlock.delay.process(blockLeft.data(), blockRight.data(), 251);
                ASSERT_EQ(blockLeft, left) << "call " << call;
                ASSERT_EQ(blockRight, right) << "call " << call;
            }
            EXPECT_EQ(byBlock.lines[0], byFrame.lines[0]);
        }
    }
}

}  // namespace
