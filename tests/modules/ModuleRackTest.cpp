// The rack: registration order, the host-input copy and the output stage.
#include <gtest/gtest.h>

#include <cmath>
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
// past +120 dBFS), and denormals, which would stay in the buffer; zeros keep their sign.
TEST_F(RackTest, HugeAndDenormalInputEntersAsSilence) {
    in[0][0] = 1e37f;
    in[1][0] = -2e6f;
    in[0][1] = 1e6f;  // the loudest that enters
    in[1][1] = 1e-39f;
    in[0][2] = -0.0f;
    run(3);
    EXPECT_EQ(owner.rack().hostInput.left(0), 0.0f);
    EXPECT_EQ(owner.rack().hostInput.right(0), 0.0f);
    EXPECT_EQ(owner.rack().hostInput.left(1), 1e6f);
    EXPECT_EQ(owner.rack().hostInput.right(1), 0.0f);
    EXPECT_TRUE(std::signbit(owner.rack().hostInput.left(2)));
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
