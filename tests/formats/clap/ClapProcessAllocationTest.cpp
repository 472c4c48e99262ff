// The plug-in's process on the host's audio thread allocates nothing: not for notes or MIDI, not
// where parameter values, program changes and transport events cut the block, not for the values
// it tells the host (mapped controllers, program changes), nor for a flush, nor for a side-chain
// mixed with the main input.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ParamDef.h"
#include "tests/formats/clap/ClapScene.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr std::uint32_t kBlock = 1024;

TEST(ClapProcess, AllocatesNothing) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(loadFactoryPreset(rig, 1));
    ASSERT_TRUE(rig.activate());
    InputEvents events;
    rig.process(kBlock, events);
    // A voice on the side-chain every other block, beside the main input's.
    std::vector<float> voice[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    for (std::size_t c = 0; c < 2; ++c)
        std::copy_n(demo->voice.channels[c].begin(), kBlock, voice[c].begin());
    std::copy_n(voice[0].begin(), kBlock, rig.input(0));
    std::copy_n(voice[1].begin(), kBlock, rig.input(1));
    float* const sideChain[2] = {voice[0].data(), voice[1].data()};

    const std::vector<RenderEvent>& notes = demo->plan.events;
    const std::int64_t blocks = demo->plan.contentFrames / kBlock + 1;  // every note of the demo
    std::size_t next = 0;
    allocationCounter::start();
    for (std::int64_t block = 1; block < blocks; ++block) {
        const std::int64_t start = block * kBlock;
        events.clear();
        events.add(paramEvent(100, param::Cutoff, static_cast<double>(block % 10) / 10.0));
        events.add(transportEvent(300, 97.0, static_cast<double>(start) / 44100.0 * 97.0 / 60.0));
        events.add(midiEvent(400, 0xB0, 58, static_cast<std::uint8_t>(block % 128)));  // Reso
        if (block % 50 == 0)
            events.add(midiEvent(500, 0xC0, static_cast<std::uint8_t>(block % 16), 0));
        for (; next < notes.size() && notes[next].frame < start + kBlock; ++next) {
            const RenderEvent& note = notes[next];
            events.add(
                midiEvent(static_cast<std::uint32_t>(std::max<std::int64_t>(note.frame - start, 0)),
                          note.bytes[0], note.bytes[1], note.bytes[2]));
        }
        const clap_event_transport_t transport =
            transportEvent(0, 97.0, static_cast<double>(start) / 44100.0 * 97.0 / 60.0);
        rig.outputEvents().clear();
        if (block % 2)
            rig.process(kBlock, events, &transport, sideChain);
        else
            rig.process(kBlock, events, &transport);
        if (block % 7 == 0) {
            AudioThread audioThread;  // an active instance flushes on the audio thread
            rig.flush(events);
        }
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
    EXPECT_EQ(next, notes.size());
}

}  // namespace
