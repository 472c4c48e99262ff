// Parameter changes from another thread while the audio thread renders: values arrive, and a
// module's derived state is never rebuilt in the middle of its processing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Marlune.h"
#include "modules/SignalInput.h"
#include "rigs/TestSynth.h"

namespace {

// Derives a table from its input in paramChanged and checks it whole in every process call.
class DerivingModule : public Module {
public:
    // The input is bound before paramChanged reads it, and the table is filled here so that it is
    // whole before the first process call. The rack gets this object's address, so the module must
    // stay in place while the synth renders.
    explicit DerivingModule(TestSynth& synth) {
        level.bind(&synth.paramInfo(param::Cutoff));
        synth.rack().addModule(this);
        paramChanged(0, 0);
    }
    // Fills the table entry by entry, so a process call running at the same time could find, say,
    // 0.30 in the first entries and 0.29 in the rest; process() counts such mismatches.
    void paramChanged(std::int32_t, float) override {
        const float v = level();
        for (float& entry : derived) entry = v;
    }
    void process(std::int32_t, bool) override {
        for (float entry : derived)
            if (entry != derived[0]) ++tornReads;
        lastSeen = level();
    }
    ScalarInput level;
    float derived[64] = {};
    int tornReads = 0;
    float lastSeen = -1;
};

TEST(Threading, ChangesFromAnotherThreadReachTheAudioThreadBetweenSubBlocks) {
    TestSynth synth;
    DerivingModule module(synth);
    synth.resume();

    std::atomic<bool> done{false};
    std::thread audio([&] {
        float in0[512] = {}, in1[512] = {}, out0[512], out1[512];
        float* inputs[] = {in0, in1};
        float* outputs[] = {out0, out1};
        VstEvents none{};
        while (!done.load()) {
            synth.processEvents(&none);
            synth.processReplacing(inputs, outputs, 512);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        synth.setParameter(param::Cutoff, static_cast<float>(i % 100) / 100.0f);
        synth.setParameter(param::Reso, 0.5f);
        // The new value must read back at once on the calling thread, whether or not the audio
        // thread has taken it yet.
        EXPECT_EQ(synth.getParameter(param::Cutoff), static_cast<float>(i % 100) / 100.0f);
    }
    // Differs from the loop's last value, 0.99, so the final checks prove that the very last
    // change arrived.
    synth.setParameter(param::Cutoff, 0.25f);
    // Must be set before the join, as the audio loop ends only on this flag. The module's plain
    // fields are read after the join, when no other thread touches them.
    done = true;
    audio.join();
    synth.suspend();  // applies whatever the audio thread had not taken yet

    EXPECT_EQ(module.tornReads, 0);
    EXPECT_EQ(module.derived[0], 0.25f);
    EXPECT_EQ(module.derived[63], 0.25f);
}

TEST(Threading, ControllersOnTheAudioThreadWhileTheHostSavesChunks) {
    Marlune synth(RecordingHost::callback);
    synth.resume();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        float in0[512] = {}, in1[512] = {}, out0[512], out1[512];
        float* inputs[] = {in0, in1};
        float* outputs[] = {out0, out1};
        // The same list is sent with every block, and the note starts and ends within it, so no
        // key stays held from block to block.
        VstEventList events({midi(0, 0xB0, 7, 20), midi(100, 0xB0, 57, 90),
                             midi(200, 0x90, 60, 100), midi(300, 0x80, 60, 0)});
        while (!done.load()) {
            synth.processEvents(events.list());
            synth.processReplacing(inputs, outputs, 512);
        }
    });
    for (int i = 0; i < 300; ++i) {
        void* data = nullptr;
        // Odd rounds ask for a single program and even rounds for the whole bank; each size must
        // stay the same while controllers arrive and programs switch.
        EXPECT_EQ(synth.getChunk(&data, (i & 1) != 0), (i & 1) ? 2164 : 21748);
        synth.setParameter(param::Reso, static_cast<float>(i % 10) / 10.0f);
        synth.setProgram(i % 2);
    }
    done = true;
    audio.join();
    synth.suspend();
}

// With no resume() and no process call, only setParameter itself can have rebuilt the table.
TEST(Threading, WhileSuspendedChangesApplyAtOnce) {
    TestSynth synth;
    DerivingModule module(synth);
    synth.setParameter(param::Cutoff, 0.75f);
    EXPECT_EQ(module.derived[10], 0.75f);
}

}  // namespace
