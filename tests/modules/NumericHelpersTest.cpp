// The shared numeric helpers against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/NumericHelpers.h"
#include "modules/Random15.h"

namespace {

// Compares the power, pitch, clipping and random-number helpers with results worked out by hand.
// The fixture builds the power tables once before its first test, because the power functions
// depend on them. The Random15 test runs outside the fixture, since its generator carries its own
// state.
class NumericHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { buildPowerTables(); }
};

TEST_F(NumericHelpers, PowersFromTheTables) {
    EXPECT_EQ(fastPow2(0.0f), 1.0f);
    EXPECT_EQ(fastPow2(10.0f), 1024.0f);
    EXPECT_EQ(fastPow10(2.0f), 100.0f);
    EXPECT_EQ(fastPow10(0.0f), 1.0f);
    EXPECT_NEAR(fastExp(1.0f), 2.7182817f, 1e-6f);
    // Between table entries the value is interpolated linearly: within 1e-6 relative.
    for (float x : {0.3f, 1.7f, 7.77f, 12.001f, 255.5f / 8.0f}) {
        EXPECT_NEAR(fastPow2(x) / std::pow(2.0, x), 1.0, 1e-6) << x;
        EXPECT_NEAR(fastPow10(x / 8.0f) / std::pow(10.0, x / 8.0f), 1.0, 1e-6) << x;
        EXPECT_NEAR(fastExp(x) / std::exp(x), 1.0, 1e-6) << x;
    }
}

// Arguments outside 0 <= x < 256 are held at the tables' ends: B^0 = 1 below them (and for NaN),
// B^255.99998 above them, which overflows single precision for every base.
TEST_F(NumericHelpers, PowersOfArgumentsOutsideTheTablesStayWithinThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        float power;
    };
    const Case cases[] = {
        {nan, 1.0f},    {-nan, 1.0f},  {-inf, 1.0f},  {-3.4028235e38f, 1.0f},
        {-300.0f, 1.0f}, {-1.0f, 1.0f}, {-1e-3f, 1.0f}, {256.0f, inf},
        {257.5f, inf},  {1e14f, inf},  {3.4028235e38f, inf}, {inf, inf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fastPow2(c.x), c.power) << c.x;
        EXPECT_EQ(fastExp(c.x), c.power) << c.x;
        EXPECT_EQ(fastPow10(c.x), c.power) << c.x;
    }
    // Just inside the top the whole-power table alone is past single precision for base 2.
    EXPECT_EQ(fastPow2(255.99998f), inf);
    EXPECT_EQ(fastPow2(127.0f), 1.7014118e38f);  // 2^127, the largest power of two a float holds
    EXPECT_EQ(noteFrequency(nan), 1.0f);
}

// The pitch range 0 to 1 spans ten octaves from 8 Hz, so the frequency is 8 * 2^(10v). Key 69 has
// v = 0.578136, and 8 * 2^5.78136 is 440 Hz.
TEST_F(NumericHelpers, PitchValuesToFrequency) {
    EXPECT_EQ(noteFrequency(0.0f), 8.0f);
    EXPECT_EQ(noteFrequency(1.0f), 8192.0f);
    const float key69 = 69.0f / 120.0f + 0.003135971f;
    EXPECT_NEAR(noteFrequency(key69), 440.0f, 0.001f);
    const float key60 = 60.0f / 120.0f + 0.003135971f;
    EXPECT_NEAR(noteFrequency(key60), 261.6256f, 0.001f);
}

// truncScale multiplies and drops the fraction: 0.99 * 2 = 1.98 gives 1. An input of exactly 1
// returns the factor itself, so a factor of 4 has five positions.
TEST_F(NumericHelpers, SwitchIndicesAndClipping) {
    EXPECT_EQ(truncScale(0.99f, 2), 1);
    EXPECT_EQ(truncScale(1.0f, 4), 4);
    EXPECT_EQ(truncScale(0.49999997f, 2), 0);
    EXPECT_EQ(truncScale(0.5f, 9), 4);

    EXPECT_EQ(clamp(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(clamp(-2.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(clip1(1.5f), 1.0f);
    EXPECT_EQ(clip1(-1.5f), -1.0f);
    EXPECT_EQ(clip1(-0.5f), -0.5f);

    EXPECT_EQ(softClip(1.5f), 1.5f - 0.15f * (1.5f * 1.5f * 1.5f));  // 0.99375, just below 1
    EXPECT_LT(softClip(1.5f), 1.0f);
    EXPECT_EQ(softClip(1.6f), 1.0f);
    EXPECT_EQ(softClip(-1.6f), -1.0f);
    EXPECT_EQ(softClip(0.5f), 0.48125f);
}

// First step: 5 * 214013 + 2531011 = 3601076, and shifting right by 16 gives 54.
TEST(Random15, SequenceFromSeedFive) {
    Random15 random;
    random.seed(5);
    // state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF
    for (int expected : {54, 28693, 12255, 24449, 27660}) EXPECT_EQ(random.next(), expected);
}

}  // namespace
