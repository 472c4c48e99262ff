// The processor's process call allocates nothing: not for notes, not for the mapped controllers,
// not where parameter points cut the block, not for a program change and what it reports, not
// for the time it reads, not for the side-chain mixed in, in blocks of its scratch's length or
// longer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ParamDef.h"
#include "formats/vst3/interfaces/PlugView.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kBlock = 1024;

TEST(Vst3Process, AllocatesNothing) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const RenderPlan& plan = demo->plan;
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.run(kBlock);  // the first block, once
    ASSERT_EQ(rig.component().activateBus(vst3::kAudio, vst3::kInput, 1, 1), vst3::kResultOk);

    std::vector<float> modulator[2] = {std::vector<float>(Vst3Rig::kMaxBlock),
                                       std::vector<float>(Vst3Rig::kMaxBlock)};
    const float* channels[2] = {modulator[0].data(), modulator[1].data()};
    // The voice on the side-chain too, every other block: the engine hears it twice as loud.
    vst3::AudioBusBuffers busses[2] = {};
    float* sideChain[2] = {modulator[0].data(), modulator[1].data()};
    const std::function<void(vst3::ProcessData&)> withSideChain = [&](vst3::ProcessData& data) {
        busses[0] = *data.inputs;
        busses[1].numChannels = 2;
        busses[1].channelBuffers32 = sideChain;
        data.inputs = busses;
        data.numInputs = 2;
    };
    const std::function<void(vst3::ProcessData&)> mainOnly;
    std::size_t nextEvent = 0;
    int allocations = 0;
    const std::int64_t blocks = plan.contentFrames / kBlock + 1;  // every note of the demo
    for (std::int64_t block = 1; block < blocks; ++block) {
        const std::int64_t start = block * kBlock;
        for (std::size_t c = 0; c < 2; ++c)
            for (int f = 0; f < kBlock; ++f) {
                const auto at = static_cast<std::size_t>(start + f);
                const auto& voice = plan.input->channels[c];
                modulator[c][static_cast<std::size_t>(f)] = at < voice.size() ? voice[at] : 0.0f;
            }
        for (; nextEvent < plan.events.size() && plan.events[nextEvent].frame < start + kBlock;
             ++nextEvent)
            rig.send(static_cast<std::int32_t>(plan.events[nextEvent].frame - start),
                     plan.events[nextEvent].bytes);
        rig.changes().add(param::Cutoff, static_cast<std::int32_t>(block * 37 % kBlock),
                          static_cast<double>(block % 10) / 10.0);
        rig.send(static_cast<std::int32_t>(block * 91 % kBlock),
                 {0xB0, 58, static_cast<unsigned char>(block % 128)});  // "Reso", mapped
        if (block % 50 == 0) rig.changes().add(kProgramParam, 300, (block / 50 % 16) / 15.0);
        rig.context = playingAt(plan, start);

        allocationCounter::start();
        rig.run(kBlock, channels, false, block % 2 ? withSideChain : mainOnly);
        allocations += allocationCounter::stop();
    }
    // Longer than the scratch the side-chain is mixed in: run in pieces.
    allocationCounter::start();
    rig.run(Vst3Rig::kMaxBlock, channels, false, withSideChain);
    allocations += allocationCounter::stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(nextEvent, plan.events.size());

    // The count hears the module's own operator new: a view is made with it.
    allocationCounter::start();
    vst3::IPlugView* view = rig.edit().createView("editor");
    EXPECT_GT(allocationCounter::stop(), 0);
    ASSERT_NE(view, nullptr);
    view->release();
}

}  // namespace
