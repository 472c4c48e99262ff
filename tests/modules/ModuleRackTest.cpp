// The rack: registration order, and the chain from the host's input to its outputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "modules/Module.h"
#include "modules/NumericHelpers.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

// Notes when it ran.
class OrderModule : public Module {
public:
    OrderModule(ModuleRack& rack, std::vector<int>& runs, int number) : order(runs), id(number) {
        rack.addModule(this);
    }
    void process(std::int32_t, bool) override { order.push_back(id); }

private:
    std::vector<int>& order;
    int id;
};

// Passes the rack's host input on as its output.
class PassModule : public Module {
public:
    explicit PassModule(ModuleRack& rack) : source(rack.hostInput) { rack.addModule(this); }
    void process(std::int32_t frames, bool) override {
        for (int f = 0; f < frames; ++f) {
            out.left(f) = source.left(f);
            out.right(f) = source.right(f);
        }
    }
    StereoBuffer out;

private:
    const StereoBuffer& source;
};

struct RackTest : ::testing::Test {
    TestOwner owner;
    Knob volume{0.5f}, pan{0.5f};
    RackTest() {
        owner.rack().volume.bind(&volume);
        owner.rack().pan.bind(&pan);
    }
    std::vector<int> order;
    std::vector<std::unique_ptr<OrderModule>> modules;

    void add(int id) { modules.push_back(std::make_unique<OrderModule>(owner.rack(), order, id)); }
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

// The chain's ends through run: the host's input, admitted, reaches the modules, and the last
// one's output reaches the host through volume and pan.
TEST_F(RackTest, HostInputPassesThroughTheModulesToTheOutputs) {
    PassModule pass(owner.rack());
    owner.rack().output.bind(&pass.out);
    for (int f = 0; f < 7; ++f) {
        in[0][f] = 0.125f * static_cast<float>(f);
        in[1][f] = -0.25f * static_cast<float>(f);
    }
    in[0][5] = std::numeric_limits<float>::quiet_NaN();
    run(7);  // four frames at a time, then three one by one
    for (int f = 0; f < 7; ++f) {
        const float left = f == 5 ? 0.0f : in[0][f];
        EXPECT_EQ(out[0][f], softClip(0.5f * left)) << f;  // volume 0.5, pan 0.5: gains 0.5
        EXPECT_EQ(out[1][f], softClip(0.5f * in[1][f])) << f;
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
