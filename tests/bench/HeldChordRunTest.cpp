// The bench's load: its noise, the chord it holds through the real plug-in, and the whole blocks
// its lengths round to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/instrument/HeldChordRun.h"
#include "bench/instrument/NoiseLoop.h"

namespace {

// Checks the load that the bench measures under. NoiseLoop is tested for its exact sequence, its
// wrap at the end and its level. HeldChordRun is then started on the real plug-in with that noise,
// to check how seconds become frames, that sound comes out, and that setups it cannot run are
// refused with a reason.
TEST(NoiseLoop, IsTheFixedSeedSequence) {
    const NoiseLoop noise;
    // The xorshift's first three outputs, worked out on paper from the seed.
    EXPECT_FLOAT_EQ(noise.at(0)[0], 0.18973320722579956f);
    EXPECT_FLOAT_EQ(noise.at(0)[1], 0.022662758827209473f);
    EXPECT_FLOAT_EQ(noise.at(0)[2], -0.05296555161476135f);
}

TEST(NoiseLoop, LoopsWithoutASeam) {
    const NoiseLoop noise;
    EXPECT_EQ(noise.at(NoiseLoop::kFrames)[0], noise.at(0)[0]);
    // Any frame position is taken modulo the loop: three whole loops plus 5 lands on frame 5.
    EXPECT_EQ(noise.at(3 * NoiseLoop::kFrames + 5)[0], noise.at(5)[0]);
    // A block that starts near the end runs on into the loop's start.
    const float* lastBlock = noise.at(NoiseLoop::kFrames - 10);
    // The first 10 samples finish the loop and the rest must equal its start, so that a block of
    // kMaxBlock frames can be read through one pointer from a position near the end.
    for (int i = 0; i < NoiseLoop::kMaxBlock - 10; ++i)
        ASSERT_EQ(lastBlock[10 + i], noise.at(0)[i]) << i;
}

TEST(NoiseLoop, IsUniformNoiseAtItsLevel) {
    const NoiseLoop noise;
    double sum = 0.0, squares = 0.0;
    for (std::int64_t i = 0; i < NoiseLoop::kFrames; ++i) {
        const float sample = noise.at(i)[0];
        // The small margin allows for float rounding at the peak itself.
        ASSERT_LT(std::abs(sample), NoiseLoop::kPeak + 1e-6f) << i;
        sum += sample;
        squares += static_cast<double>(sample) * sample;
    }
    const double frames = static_cast<double>(NoiseLoop::kFrames);
    EXPECT_NEAR(sum / frames, 0.0, 0.002);
    // Uniform in ±a: RMS a / sqrt(3).
    EXPECT_NEAR(std::sqrt(squares / frames), NoiseLoop::kPeak / std::sqrt(3.0), 0.002);
}

// A length in seconds and the frames it must come to, rounded up to whole blocks. One second at
// 44100 Hz is 86.1 blocks of 512, so 87 are played, 44544 frames. Exact fits gain no extra block:
// 0.1 s at 48000 Hz stays 4800 frames, ten blocks of 480. A length of zero still gives one block.
struct LengthCase {
    int rate;
    int block;
    double seconds;
    std::int64_t frames;
};

class HeldChordLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(HeldChordLength, CoversTheSecondsInWholeBlocks) {
    const LengthCase& c = GetParam();
    const NoiseLoop noise;
    std::string error;
    const std::unique_ptr<HeldChordRun> run =
        HeldChordRun::start(MARLUNE_PLUGIN, {0, c.rate, c.block}, noise, error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->framesFor(c.seconds), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, HeldChordLength,
    ::testing::Values(LengthCase{44100, 512, 1.0, 87 * 512}, LengthCase{44100, 1, 0.5, 22050},
                      LengthCase{44100, 4096, 0.1, 2 * 4096}, LengthCase{96000, 512, 0.5, 94 * 512},
                      LengthCase{44100, 441, 1.0, 44100}, LengthCase{48000, 480, 0.1, 4800},
                      LengthCase{44100, 512, 0.0, 512}));

TEST(HeldChordRun, SoundsThroughThePlugin) {
    const NoiseLoop noise;
    std::string error;
    const std::unique_ptr<HeldChordRun> run =
        HeldChordRun::start(MARLUNE_PLUGIN, {1, 44100, 512}, noise, error);
    ASSERT_TRUE(run) << error;
    ASSERT_EQ(run->outputCount(), 2);
    // Half a second is 22050 frames, which rounds up to 44 blocks or 22528 frames.
    run->play(run->framesFor(0.5));
    for (int channel = 0; channel < 2; ++channel) {
        double squares = 0.0;
        // The 512 here and in the RMS below is the block size given to start, so the two must
        // change together.
        for (int f = 0; f < 512; ++f) {
            const float sample = run->output(channel)[f];
            ASSERT_TRUE(std::isfinite(sample));
            squares += static_cast<double>(sample) * sample;
        }
        EXPECT_GT(std::sqrt(squares / 512), 1e-3) << "channel " << channel;  // above -60 dBFS
    }
}

struct RefusedCase {
    HeldChordSetup setup;
    const char* why;
};

class HeldChordRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HeldChordRefused, SaysWhy) {
    const NoiseLoop noise;
    std::string error;
    // A refused setup gives a null run and fills in error.
    EXPECT_FALSE(HeldChordRun::start(MARLUNE_PLUGIN, GetParam().setup, noise, error));
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

// The block sizes 0 and 8193 lie just outside the accepted range. The expected text need only be
// part of the message, so the last row leaves the limits out.
INSTANTIATE_TEST_SUITE_P(
    Setups, HeldChordRefused,
    ::testing::Values(RefusedCase{{99, 44100, 512}, "no program 99"},
                      RefusedCase{{-1, 44100, 512}, "no program -1"},
                      RefusedCase{{0, 44100, 0}, "block size 0 is out of range: 1 to 8192"},
                      RefusedCase{{0, 44100, 8193}, "block size 8193 is out of range"}));

}  // namespace
