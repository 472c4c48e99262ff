// The delay stage: note-value lengths at the host tempo, feedback and level.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/NumericHelpers.h"
#include "tests/effects/EffectRig.h"
#include "tests/effects/StageRun.h"

namespace {

TEST(EffectDelay, LengthIsANoteValueAtTheHostTempo) {
    struct Case {
        double tempo;  // 0: no time information
        float rate;
        float dlyTime;
        int echoFrame;
    };
    // Whole note = trunc(rate * 240 / tempo); length = trunc(wholeNote * fraction) in single
    // precision, then modulo 2^20.
    const Case cases[] = {
        {0.0, 44100.0f, 0.0f, 2756},     // 88200 / 32 = 2756.25
        {0.0, 44100.0f, 0.5f, 11025},    // index 4: 1/8
        {0.0, 44100.0f, 0.7f, 22050},    // index 6: 1/4, half a second
        {0.0, 44100.0f, 1.0f, 88200},    // index 9: 1/1 only at exactly 1.0
        {120.0, 44100.0f, 0.0f, 2756},   // 120 BPM is the same whole note
        {120.0, 44100.0f, 0.5f, 11025},
        {120.0, 44100.0f, 0.7f, 22050},
        {120.0, 44100.0f, 1.0f, 88200},
        {120.0, 44100.0f, 0.1f, 2756},   // below 1/9 still 1/32
        {120.0, 44100.0f, 0.12f, 3675},  // index 1: 1/24
        {120.0, 44100.0f, 0.8f, 29400},  // index 7: 1/3
        {120.0, 44100.0f, 0.99f, 44100}, // index 8: 1/2
        {140.0, 44100.0f, 0.6f, 12600},  // whole note 75600, 1/6
        {90.0, 48000.0f, 0.8f, 42666},   // whole note 128000, 1/3 = 42666.668
        {5.0, 44100.0f, 1.0f, 19648},    // 2116800 wraps: 2116800 - 2 * 1048576
        // Whole note 16777217 becomes 16777216 as a float, a multiple of 2^20: the read point
        // is the slot about to be written, one full line back.
        {0.630855503899857, 44100.0f, 1.0f, 1048576},
        // Whole note held at 2^31 - 1 (2^31 as a float): again a multiple of 2^20.
        {0.001, 44100.0f, 1.0f, 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " rate " << c.rate
                                        << " DlyTime " << c.dlyTime);
        EffectRig rig(c.tempo, c.rate);
        rig.set(param::DlyTime, c.dlyTime);
        rig.set(param::DlyLv, 1.0f);
        const EffectRig::Output out = rig.run(c.echoFrame + 200, EffectRig::impulse(1.0f, 0.5f));
        EXPECT_EQ(peaksAfterStart(out.left, 0.25f), std::vector<int>{c.echoFrame});
        EXPECT_EQ(peaksAfterStart(out.right, 0.125f), std::vector<int>{c.echoFrame});
        EXPECT_EQ(out.left[static_cast<size_t>(c.echoFrame)], 1.0f);  // 1 + 1e-12 is 1 as a float
        EXPECT_EQ(out.right[static_cast<size_t>(c.echoFrame)], 0.5f);
    }
}

TEST(EffectDelay, EachEchoIsNineTenthsOfThePrevious) {
    EffectRig rig;
    rig.set(param::DlyFbk, 1.0f);  // 0.9
    rig.set(param::DlyLv, 1.0f);
    constexpr int kLength = 2756;  // 1/32 without time information
    constexpr int kEchoes = 12;
    const EffectRig::Output out = rig.run(kLength * kEchoes + 1, EffectRig::impulse());
    float expected = 1.0f;
    for (int echo = 1; echo <= kEchoes; ++echo) {
        SCOPED_TRACE(echo);
        const float level = out.left[static_cast<size_t>(echo * kLength)];
        EXPECT_EQ(level, expected);  // each pass: value * 0.9f, the 1e-12 below its precision
        EXPECT_NEAR(level, std::pow(0.9, echo - 1), 1e-6 * std::pow(0.9, echo - 1));
        EXPECT_EQ(out.right[static_cast<size_t>(echo * kLength)], level);
        expected *= 0.9f;
    }
    // Between echoes only the recirculating 1e-12 floor remains.
    for (size_t f = 1; f < out.left.size(); ++f) {
        if (f % kLength != 0) {
            ASSERT_LT(std::fabs(out.left[f]), 1e-10f) << f;
        }
    }
}

TEST(EffectDelay, MutedEchoesKeepRecirculatingAndReturnWithTheLevel) {
    EffectRig rig;
    rig.set(param::DlyFbk, 1.0f);
    constexpr int kLength = 2756;
    const EffectRig::Output muted = rig.run(kLength * 3 + kLength / 2, EffectRig::impulse());
    EXPECT_EQ(muted.left[0], 1.0f);
    for (size_t f = 1; f < muted.left.size(); ++f) {
        ASSERT_EQ(muted.left[f], 0.0f) << f;
        ASSERT_EQ(muted.right[f], 0.0f) << f;
    }

    rig.set(param::DlyLv, 1.0f);
    const EffectRig::Output audible = rig.run(kLength);
    const size_t fourthEcho = kLength / 2;  // frame 4 * kLength of the whole run
    const float expected = 1.0f * 0.9f * 0.9f * 0.9f;
    EXPECT_EQ(audible.left[fourthEcho], expected);
    EXPECT_EQ(audible.right[fourthEcho], expected);
    EXPECT_EQ(peaksAfterStart(audible.left, 0.1f), std::vector<int>{kLength / 2});
}

}  // namespace
