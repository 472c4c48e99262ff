// The voice chain allocates nothing while notes and blocks go through it: every operator new of
// this test program is counted while the chain plays.
#include <gtest/gtest.h>

#include "rigs/VoiceChainSynth.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(VoiceChainAudioPath, AllocatesNothing) {
    VoiceChainSynth chain;
    float in0[1024] = {}, in1[1024] = {}, out0[1024], out1[1024];
    float* inputs[] = {in0, in1};
    float* outputs[] = {out0, out1};

    std::vector<VstMidiEvent> midiEvents;
    for (int i = 0; i < 16; ++i) {
        midiEvents.push_back(midi(i * 60, 0x90, 40 + i, 100));
        midiEvents.push_back(midi(i * 60 + 30, 0x80, 40 + i - 3, 0));
    }
    VstEventList events(midiEvents);
    VstEvents* list = events.list();

    chain.resume();
    allocationCounter::start();
    for (int block = 0; block < 50; ++block) {
        chain.processEvents(list);
        chain.processReplacing(inputs, outputs, 1024);
        chain.setParameter(param::Cutoff, static_cast<float>(block) / 50.0f);
        chain.setParameter(param::Lfo1Form, static_cast<float>(block % 6) / 5.0f);
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
}

}  // namespace
