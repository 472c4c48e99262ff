// The input stage: the host's channels interleaved, and unusable samples entering as silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>

#include "modules/FloatControl.h"
#include "modules/InputStage.h"

namespace {

struct InputStageTest : ::testing::Test {
    ScopedFloatControl floatControl;  // denormals-are-zero on, as the rack runs the stage
    InputStage stage;
    float in[2][256] = {};

    void run(int n) { stage.run(n, in[0], in[1]); }
};

TEST_F(InputStageTest, HostInputIsCopiedInterleaved) {
    for (int f = 0; f < 256; ++f) {
        in[0][f] = static_cast<float>(f);
        in[1][f] = -static_cast<float>(f);
    }
    in[0][7] = std::numeric_limits<float>::quiet_NaN();
    in[1][8] = -std::numeric_limits<float>::infinity();
    run(256);
    EXPECT_EQ(stage.buffer.left(255), 255.0f);
    EXPECT_EQ(stage.buffer.right(3), -3.0f);
    EXPECT_EQ(stage.buffer.left(7), 0.0f);  // non-finite samples enter as silence
    EXPECT_EQ(stage.buffer.right(8), 0.0f);
}

// As silence too: samples so large that the vocoder's transform would overflow into NaN (far
// past +120 dBFS), and denormals, which would stay in the buffer; zeros keep their sign. The
// stored bits are compared, since a float comparison sees a denormal as zero while
// denormals-are-zero is on.
TEST_F(InputStageTest, HugeAndDenormalInputEntersAsSilence) {
    constexpr std::uint32_t kSilence = 0xFFFFFFFFu;  // stands for either +0 or -0
    const struct {
        float in;
        std::uint32_t stored;
    } cases[] = {
        {1e37f, kSilence},
        {-2e6f, kSilence},
        {1e6f, std::bit_cast<std::uint32_t>(1e6f)},  // the loudest that enters
        {1e-39f, kSilence},
        {-1e-39f, kSilence},
        {std::numeric_limits<float>::denorm_min(), kSilence},
        {std::numeric_limits<float>::min(), std::bit_cast<std::uint32_t>(
                                                std::numeric_limits<float>::min())},
        {-0.0f, 0x80000000u},
    };
    // 3 frames run one by one, 8 four at a time; every frame of each, on both channels.
    for (const auto& c : cases) {
        for (const int frames : {3, 8}) {
            for (int f = 0; f < frames; ++f) {
                for (auto& channel : in) std::fill(std::begin(channel), std::end(channel), 0.5f);
                in[0][f] = in[1][f] = c.in;
                run(frames);
                for (const float stored : {stage.buffer.left(f), stage.buffer.right(f)}) {
                    const std::uint32_t bits = std::bit_cast<std::uint32_t>(stored);
                    if (c.stored == kSilence)
                        EXPECT_EQ(bits & 0x7FFFFFFFu, 0u) << c.in << " at " << f << " of " << frames;
                    else
                        EXPECT_EQ(bits, c.stored) << c.in << " at " << f << " of " << frames;
                }
            }
        }
    }
}

}  // namespace
