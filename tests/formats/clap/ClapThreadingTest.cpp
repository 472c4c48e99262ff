// The interface's threads as a host runs them: blocks on an audio thread of the host's while the
// main thread loads and saves state, loads presets and reads values and texts. Every call the
// plug-in makes to the host comes on a thread the interface allows (our host's thread-check
// answers truthfully, and the host records any call on a forbidden thread), and the sound stays
// finite throughout.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/ParamDef.h"
#include "tests/formats/clap/ClapScene.h"

namespace {

// The audio thread keeps processing until the main thread has made all its rounds of calls.
constexpr int kMinBlocks = 400;
constexpr int kRounds = 40;
constexpr std::uint32_t kBlock = 256;

TEST(ClapThreads, MainThreadCallsWhileTheAudioThreadProcesses) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.activate());
    const std::vector<std::uint8_t> state = rig.saveState();
    std::atomic<bool> mainDone{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        InputEvents events;
        for (int block = 0; block < kMinBlocks || !mainDone; ++block) {
            events.clear();
            events.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 48 + block % 24, 0.8));
            events.add(midiEvent(10, 0xB0, 57, static_cast<std::uint8_t>(block % 128)));  // Cutoff
            events.add(paramEvent(20, param::Reso, (block % 10) / 10.0));
            events.add(midiEvent(30, 0xC0, static_cast<std::uint8_t>(block % 16), 0));
            events.add(noteEvent(CLAP_EVENT_NOTE_OFF, 200, 48 + (block + 12) % 24, 0.0));
            rig.outputEvents().clear();
            rig.process(kBlock, events);
            for (std::uint32_t i = 0; i < kBlock; ++i)
                if (!std::isfinite(rig.output(0)[i]) || !std::isfinite(rig.output(1)[i]))
                    finite = false;
            ++blocks;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_TRUE(rig.loadState(state, 1000));
        EXPECT_FALSE(rig.saveState().empty());
        EXPECT_TRUE(loadFactoryPreset(rig, round % 16));
        for (clap_id i = 0; i < 68; ++i) rig.text(i, rig.value(i));
    }
    mainDone = true;
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(blocks, kMinBlocks);
    EXPECT_EQ(rig.host().threadFaults(), std::vector<std::string>{});
    EXPECT_EQ(rig.host().flushRequests(), 0);  // no editor: nothing of ours to flush
}

}  // namespace
