// The sub-block loop: lengths, the 500 Hz control clock, event timing and MIDI dispatch.
#include <gtest/gtest.h>

#include "rigs/TestSynth.h"

namespace {

struct BlockTiming : ::testing::Test {
    void SetUp() override { RecordingHost::reset(); }
    TestSynth synth;
    ProbeModule probe{synth};

    std::vector<int> lengths() const {
        std::vector<int> result;
        for (const auto& call : probe.calls) result.push_back(call.frames);
        return result;
    }
};

TEST_F(BlockTiming, BlocksAreCutIntoSubBlocksOfAtMost88FramesAt44100Hz) {
    synth.render(512);
    EXPECT_EQ(lengths(), (std::vector<int>{88, 88, 88, 88, 88, 72}));
    probe.calls.clear();
    synth.render(64);
    EXPECT_EQ(lengths(), (std::vector<int>{64}));
    probe.calls.clear();
    synth.render(0);
    synth.render(-5);
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(BlockTiming, ControlTicksAverage500PerSecond) {
    // 1000 sub-blocks of 88 frames right after the sample rate was set.
    for (int i = 0; i < 1000; ++i) synth.render(88);
    ASSERT_EQ(probe.calls.size(), 1000u);
    const int period = 22579;  // 44100 * 256 / 500
    EXPECT_EQ(probe.calls[0].controlCounter, period);
    EXPECT_EQ(probe.calls[1].controlCounter, period - 88 * 256);  // 51
    EXPECT_EQ(probe.calls[1].controlCounter, 51);
    EXPECT_EQ(probe.calls[2].controlCounter, 51 - 88 * 256);
    EXPECT_EQ(probe.calls[3].controlCounter, 51 - 88 * 256 + 51);
    // No step in sub-blocks 0, 1, 443 and 886; every other sub-block carries one.
    for (int i = 0; i < 1000; ++i) {
        const bool expected = !(i == 0 || i == 1 || i == 443 || i == 886);
        EXPECT_EQ(probe.calls[static_cast<size_t>(i)].tick, expected) << i;
    }
}

TEST_F(BlockTiming, EventsTakeEffectAtTheFirstSubBlockBoundaryAtOrAfterTheirOffset) {
    synth.send({midi(100, 0x90, 69, 127)});
    synth.render(512);
    // Frames 0..175 are two sub-blocks; the note is applied after the second.
    EXPECT_EQ(probe.calls[1].gate[7], 0.0f);
    EXPECT_EQ(probe.calls[2].gate[7], 1.0f);

    probe.calls.clear();
    synth.send({midi(0, 0x80, 69, 0), midi(600, 0x90, 60, 64)});
    synth.render(512);  // the note-off at 0 lands after the first sub-block
    EXPECT_EQ(probe.calls[0].gate[7], 1.0f);
    EXPECT_EQ(probe.calls[1].gate[7], 0.0f);
    EXPECT_EQ(synth.allocator().key[7], 69) << "an offset beyond the block waits";
    synth.send({});
    EXPECT_EQ(synth.allocator().key[7], 60) << "and is applied first at the next event list";
}

// An offset that falls exactly on a sub-block boundary is reached there, not one sub-block late.
TEST_F(BlockTiming, AnEventOnASubBlockBoundaryTakesEffectThere) {
    for (const int boundary : {88, 176}) {
        probe.calls.clear();
        synth.send({midi(boundary, 0x90, 69, 127)});
        synth.render(512);
        const auto first = static_cast<std::size_t>(boundary / 88);  // the sub-block after it
        EXPECT_EQ(probe.calls[first - 1].gate[7], 0.0f) << boundary;
        EXPECT_EQ(probe.calls[first].gate[7], 1.0f) << boundary;
        synth.send({midi(0, 0x80, 69, 0)});
        synth.render(512);
    }
}

TEST_F(BlockTiming, MidiMessagesOnAnyChannel) {
    auto& voices = synth.allocator();
    synth.send({midi(0, 0x99, 64, 100)});  // channel 10 plays like channel 1
    synth.render(1);
    EXPECT_EQ(voices.key[7], 64);
    EXPECT_FLOAT_EQ(voices.gateOut[7], 100.0f / 127.0f);

    synth.send({midi(0, 0x90, 64, 0)});  // velocity 0 releases
    synth.render(1);
    EXPECT_EQ(voices.gateOut[7], 0.0f);
    EXPECT_EQ(voices.heldVelocity[7], 0.0f);

    synth.send({midi(0, 0xE0, 0x00, 0x40)});  // centre
    synth.render(1);
    EXPECT_EQ(voices.bend, 0.0f);
    synth.send({midi(0, 0xE3, 0x7F, 0x7F)});  // 16383/16384 with "BndRng" at 1
    synth.render(1);
    EXPECT_FLOAT_EQ(voices.bend, 1.0f * (16383.0f / 16384.0f - 0.5f) * 0.1f * 2.0f);

    synth.send({midi(0, 0xB0, 64, 63)});
    synth.render(1);
    EXPECT_EQ(voices.sustain, 0);
    synth.send({midi(0, 0xB5, 64, 64)});
    synth.render(1);
    EXPECT_EQ(voices.sustain, 0x40);

    synth.send({midi(0, 0xC0, 5, 0), midi(0, 0xD0, 100, 0), midi(0, 0xA0, 64, 100)});
    synth.render(1);  // program change, pressure and aftertouch are ignored
    EXPECT_EQ(voices.key[6], 0);
    EXPECT_EQ(synth.getProgram(), 0);
}

TEST_F(BlockTiming, ControllersMoveMappedParametersAsAutomation) {
    synth.send({midi(0, 0xB0, 7, 127), midi(0, 0xB0, 41, 0), midi(0, 0xB0, 0, 0)});
    synth.render(1);
    EXPECT_EQ(synth.getParameter(param::Volume), 1.0f);
    EXPECT_EQ(synth.getParameter(param::Mod), 0.0f);
    EXPECT_EQ(synth.getParameter(param::Lfo1Freq), 0.0f);
    ASSERT_EQ(RecordingHost::automations.size(), 3u);
    EXPECT_EQ(RecordingHost::automations[0].index, param::Volume);
    EXPECT_EQ(RecordingHost::automations[1].index, param::Mod);
    EXPECT_EQ(RecordingHost::automations[2].index, param::Lfo1Freq);

    // A data byte with its top bit set is no controller: it never reaches the monitor
    // switches, whose "no controller" is -1.
    synth.send({midi(0, 0xB0, 0xFF, 127)});
    synth.render(1);
    EXPECT_EQ(synth.getParameter(param::MixMonCar), 0.0f);
    EXPECT_EQ(RecordingHost::automations.size(), 3u);

    // Controller 64 moves "Eq1" first, then holds the pedal.
    synth.send({midi(0, 0xB0, 64, 127)});
    synth.render(1);
    EXPECT_EQ(synth.getParameter(param::Eq1), 1.0f);
    EXPECT_EQ(synth.allocator().sustain, 0x40);
}

TEST_F(BlockTiming, ResetControllersReleaseEveryVoice) {
    synth.send({midi(0, 0x90, 60, 100), midi(0, 0x90, 64, 100)});
    synth.render(1);
    for (int controller : {123, 126}) {
        synth.send({midi(0, 0x90, 60, 100), midi(0, 0xB0, controller, 0)});
        synth.render(1);
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(synth.allocator().gateOut[v], 0.0f);
            EXPECT_EQ(synth.allocator().targetPitch[v], 0.0f);
        }
    }
}

TEST_F(BlockTiming, TheQueueHoldsAtMost600EventsPerBlock) {
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < 700; ++i) events.push_back(midi(0, 0xB0, 7, i % 128));
    synth.send(events);
    synth.render(1);
    // Events 600..699 are dropped: the last one applied is number 599.
    EXPECT_EQ(RecordingHost::automations.size(), 600u);
    EXPECT_EQ(RecordingHost::automations.back().value, static_cast<float>(599 % 128) / 127.0f);
}

TEST_F(BlockTiming, SysExAndEmptyListsAreSkipped) {
    VstMidiEvent sysex = midi(0, 0xF0, 0, 0);
    sysex.type = kVstSysExType;
    synth.send({sysex, midi(0, 0x90, 70, 90)});
    synth.render(1);
    EXPECT_EQ(synth.allocator().key[7], 70);
    EXPECT_EQ(synth.processEvents(nullptr), 1);
}

}  // namespace
