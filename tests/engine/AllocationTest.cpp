// The audio path allocates nothing: every operator new in the process is counted while notes,
// controllers and blocks go through the engine.
#include <gtest/gtest.h>

#include "rigs/TestSynth.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(AudioPath, AllocatesNothing) {
    TestSynth synth;
    ProbeModule probe(synth);
    float in0[1024] = {}, in1[1024] = {}, out0[1024], out1[1024];
    float* inputs[] = {in0, in1};
    float* outputs[] = {out0, out1};

    std::vector<VstMidiEvent> midiEvents;
    for (int i = 0; i < 32; ++i) {
        midiEvents.push_back(midi(i * 30, 0x90, 40 + i, 100));
        midiEvents.push_back(midi(i * 30 + 5, 0xB0, 7, i));
        midiEvents.push_back(midi(i * 30 + 9, 0xE0, 0, i));
        midiEvents.push_back(midi(i * 30 + 10, 0x80, 40 + i, 0));
    }
    VstEventList events(midiEvents);
    VstEvents* list = events.list();

    RecordingHost::automations.reserve(100000);
    RecordingHost::editCalls.reserve(100000);  // the test host's own records
    synth.resume();
    allocationCounter::start();
    for (int block = 0; block < 50; ++block) {
        synth.processEvents(list);
        synth.processReplacing(inputs, outputs, 1024);
        synth.setParameter(param::Cutoff, static_cast<float>(block) / 50.0f);  // from "the host"
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
}

}  // namespace
