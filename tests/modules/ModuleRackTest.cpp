// The rack: registration order, the host-input copy and the output stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "modules/Module.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

// Writes a constant stereo frame and notes when it ran.
class ConstantModule : public Module {
public:
    ConstantModule(ModuleRack& rack, std::vector<int>& runs, int number) : order(runs), id(number) {
        rack.addModule(this);
    }
    void process(std::int32_t frames, bool) override {
        order.push_back(id);
        for (int f = 0; f < frames; ++f) out.left(f) = out.right(f) = level;
    }
    StereoBuffer out;
    float level = 1.0f;

private:
    std::vector<int>& order;
    int id;
};

struct RackTest : ::testing::Test {
    TestOwner owner;
    Knob volume{0.5f}, pan{0.5f};
    RackTest() {
        owner.rack().volume.bind(&volume);
        owner.rack().pan.bind(&pan);
    }
    std::vector<int> order;
    std::vector<std::unique_ptr<ConstantModule>> modules;

    ConstantModule& add(int id) {
        modules.push_back(std::make_unique<ConstantModule>(owner.rack(), order, id));
        return *modules.back();
    }
    float in[2][256] = {};
    float out[2][256] = {};

    void run(int n) {
        const float* in0 = in[0];
        const float* in1 = in[1];
        float* out0 = out[0];
        float* out1 = out[1];
        owner.rack().run(n, in0, in1, out0, out1, false);
        EXPECT_EQ(in0, in[0] + n);
        EXPECT_EQ(out1, out[1] + n);
    }
};

TEST_F(RackTest, ModulesRunInRegistrationOrder) {
    add(1);
    add(2);
    run(10);
    run(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(owner.rack().moduleCount(), 2);
}

TEST_F(RackTest, HostInputIsCopiedInterleaved) {
    for (int f = 0; f < 256; ++f) {
        in[0][f] = static_cast<float>(f);
        in[1][f] = -static_cast<float>(f);
    }
    in[0][7] = std::numeric_limits<float>::quiet_NaN();
    in[1][8] = -std::numeric_limits<float>::infinity();
    run(256);
    EXPECT_EQ(owner.rack().hostInput.left(255), 255.0f);
    EXPECT_EQ(owner.rack().hostInput.right(3), -3.0f);
    EXPECT_EQ(owner.rack().hostInput.left(7), 0.0f);  // non-finite samples enter as silence
    EXPECT_EQ(owner.rack().hostInput.right(8), 0.0f);
}

// As silence too: samples so large that the vocoder's transform would overflow into NaN (far
// past +120 dBFS), and denormals, which would stay in the buffer; zeros keep their sign. The
// stored bits are compared, since a float comparison sees a denormal as zero once the rack has
// turned denormals-are-zero on.
TEST_F(RackTest, HugeAndDenormalInputEntersAsSilence) {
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
                for (const float stored :
                     {owner.rack().hostInput.left(f), owner.rack().hostInput.right(f)}) {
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

TEST_F(RackTest, OutputStageAppliesVolumePanAndSoftClip) {
    ConstantModule& source = add(1);
    owner.rack().output.bind(&source.out);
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
    for (const auto& c : cases) {
        volume.set(c.volume);
        pan.set(c.pan);
        source.level = c.level;
        run(4);
        EXPECT_FLOAT_EQ(out[0][3], c.left) << c.volume << " " << c.pan;
        EXPECT_FLOAT_EQ(out[1][3], c.right) << c.volume << " " << c.pan;
    }
}

TEST_F(RackTest, WithoutModulesTheOutputIsSilent) {
    for (auto& channel : out)
        for (float& sample : channel) sample = 5.0f;  // overwritten, never accumulated
    run(256);
    for (auto& channel : out)
        for (float sample : channel) EXPECT_EQ(sample, 0.0f);
}

}  // namespace
