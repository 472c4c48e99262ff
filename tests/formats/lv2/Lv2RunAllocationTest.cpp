// The plug-in's run on the host's audio thread allocates nothing: not for MIDI, not where a
// time:Position cuts the block, not for a control port that moves, nor for a side-chain mixed
// with the main input.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kCutoff = 37;
constexpr int kBlock = 1024;
constexpr int kPositionEvery = 300;  // inside most blocks: the run is cut there

TEST(Lv2Run, AllocatesNothing) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.loadPreset(1));
    rig.connectSideChain(nullptr);
    for (int c = 0; c < 2; ++c) {
        std::copy_n(demo->voice.channels[c].begin(), kBlock, rig.input(c));
        std::copy_n(demo->voice.channels[c].begin(), kBlock, rig.sideChainInput(c));
    }
    rig.activate();
    std::size_t nextEvent = 0;
    rig.forgeBlock(demo->plan, 0, kBlock, kPositionEvery, nextEvent);  // maps the URIs
    rig.run(kBlock);

    const std::int64_t blocks = demo->plan.contentFrames / kBlock + 1;  // every note of the demo
    allocationCounter::start();
    for (std::int64_t block = 1; block < blocks; ++block) {
        rig.control(kCutoff) = static_cast<float>(block % 10) / 10.0f;
        rig.forgeBlock(demo->plan, block * kBlock, kBlock, kPositionEvery, nextEvent);
        rig.run(kBlock);
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
    EXPECT_EQ(nextEvent, demo->plan.events.size());
}

}  // namespace
