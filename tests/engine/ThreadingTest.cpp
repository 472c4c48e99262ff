// Parameter changes from another thread while the audio thread renders: values arrive, and a
// module's derived state is never rebuilt in the middle of its processing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "modules/SignalInput.h"
#include "tests/engine/TestSynth.h"

namespace {

// Derives a table from its input in paramChanged and checks it whole in every process call.
class DerivingModule : public Module {
public:
    explicit DerivingModule(TestSynth& synth) {
        level.bind(&synth.paramInfo(param::Cutoff));
        synth.rack().addModule(this);
        paramChanged(0, 0);
    }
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
        EXPECT_EQ(synth.getParameter(param::Cutoff), static_cast<float>(i % 100) / 100.0f);
    }
    synth.setParameter(param::Cutoff, 0.25f);
    done = true;
    audio.join();
    synth.suspend();  // applies whatever the audio thread had not taken yet

    EXPECT_EQ(module.tornReads, 0);
    EXPECT_EQ(module.derived[0], 0.25f);
    EXPECT_EQ(module.derived[63], 0.25f);
}

TEST(Threading, WhileSuspendedChangesApplyAtOnce) {
    TestSynth synth;
    DerivingModule module(synth);
    synth.setParameter(param::Cutoff, 0.75f);
    EXPECT_EQ(module.derived[10], 0.75f);
}

}  // namespace
