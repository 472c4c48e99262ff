// Voice assignment, stealing, mono legato, sustain, glide and bend.
#include <gtest/gtest.h>

#include "engine/ParamInfo.h"
#include "engine/VoiceAllocator.h"
#include "modules/NumericHelpers.h"

namespace {

struct Voices : ::testing::Test {
    static void SetUpTestSuite() { buildPowerTables(); }

    // Keeps every voice that was ever started sounding, as a running envelope would.
    void SetUp() override {
        for (int v = 0; v < 8; ++v) sounding[v] = 1.0f;
        voices.activityA.bind(&sounding);
        voices.monoMode.bind(&monoSwitch);
        voices.glide.bind(&glideAmount);
    }
    void step() { voices.tick(88, true); }

    VoiceAllocator voices;
    VoiceValues sounding;
    ParamInfo monoSwitch, glideAmount;
};

TEST_F(Voices, FreeVoicesAreTakenFromTheTop) {
    voices.noteOn(60, 127);
    voices.noteOn(62, 127);
    EXPECT_EQ(voices.key[7], 60);
    EXPECT_EQ(voices.key[6], 62);
    EXPECT_FLOAT_EQ(voices.gateOut[7], 1.0f);
    EXPECT_EQ(voices.active[6], 1);
}

TEST_F(Voices, ANinthHeldKeyIsIgnored) {
    for (int k = 0; k < 9; ++k) voices.noteOn(60 + k, 100);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(voices.key[v], 67 - v);
}

TEST_F(Voices, TheLongestReleasedVoiceIsStolen) {
    for (int k = 0; k < 8; ++k) voices.noteOn(60 + k, 100);  // voice v holds key 67 - v
    voices.noteOff(62);  // voice 5
    voices.noteOff(65);  // voice 2; voice 5 has now seen one note-off since its release
    EXPECT_EQ(voices.age[5], 1);
    EXPECT_EQ(voices.age[2], 0);
    voices.noteOn(80, 100);
    EXPECT_EQ(voices.key[5], 80);
    EXPECT_EQ(voices.key[2], 65);
    voices.noteOn(81, 100);  // then voice 2, the only released one left
    EXPECT_EQ(voices.key[2], 81);
}

TEST_F(Voices, AmongEqualAgesTheHigherVoiceIsStolen) {
    for (int k = 0; k < 8; ++k) voices.noteOn(60 + k, 100);
    voices.resetVoices();  // releases all with age 0, keeps them active
    voices.noteOn(90, 100);
    EXPECT_EQ(voices.key[7], 90);
}

TEST_F(Voices, TheSameKeyTwiceTakesTwoVoicesAndOneNoteOffReleasesBoth) {
    voices.noteOn(60, 100);
    voices.noteOn(60, 90);
    EXPECT_EQ(voices.key[7], 60);
    EXPECT_EQ(voices.key[6], 60);
    voices.noteOff(60);
    EXPECT_EQ(voices.gateOut[7], 0.0f);
    EXPECT_EQ(voices.gateOut[6], 0.0f);
}

TEST_F(Voices, MonoPlaysVoiceZeroLegato) {
    monoSwitch.value = 1.0f;
    voices.noteOn(60, 100);  // the switch takes effect at this note-on
    EXPECT_EQ(voices.mono, 1);
    voices.noteOn(62, 80);
    EXPECT_EQ(voices.key[0], 62);
    EXPECT_FLOAT_EQ(voices.gateOut[0], 80.0f / 127.0f);
    voices.noteOff(60);  // not the sounding key: D keeps sounding
    EXPECT_FLOAT_EQ(voices.gateOut[0], 80.0f / 127.0f);
    voices.noteOff(62);
    EXPECT_EQ(voices.gateOut[0], 0.0f);
    for (int v = 1; v < 8; ++v) EXPECT_EQ(voices.active[v], 0);

    monoSwitch.value = 0.0f;
    voices.noteOn(64, 100);  // back to polyphonic, from the top voice
    EXPECT_EQ(voices.mono, 0);
    EXPECT_EQ(voices.key[7], 64);
}

TEST_F(Voices, SustainHoldsGatesUntilThePedalRises) {
    voices.setSustain(64);
    voices.noteOn(60, 127);
    voices.noteOff(60);
    EXPECT_FLOAT_EQ(voices.gateOut[7], 1.0f);
    EXPECT_EQ(voices.heldVelocity[7], 0.0f);
    voices.setSustain(0x3F);  // bit 0x40 clear: pedal up
    EXPECT_EQ(voices.gateOut[7], 0.0f);
}

TEST_F(Voices, ResetDropsGatesAndPitchesAndVoicesEndAfterTheirRelease) {
    voices.noteOn(60, 127);
    voices.noteOn(64, 127);
    step();
    voices.resetVoices();
    step();
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(voices.gateOut[v], 0.0f);
        EXPECT_EQ(voices.pitchOut[v], 0.0f);  // 8 Hz
    }
    EXPECT_EQ(voices.active[7], 1);  // still sounding its release
    sounding[7] = sounding[6] = 0.0f;
    step();
    EXPECT_EQ(voices.active[7], 0);
    EXPECT_EQ(voices.groupActive[1], 0);
}

TEST_F(Voices, KeysToPitchValues) {
    EXPECT_EQ(VoiceAllocator::keyPitch(127), 1.0f);
    EXPECT_EQ(VoiceAllocator::keyPitch(120), 1.0f);
    EXPECT_EQ(VoiceAllocator::keyPitch(60), 60.0f / 120.0f + 0.003135971f);
    EXPECT_EQ(VoiceAllocator::keyPitch(0), 0.003135971f);
}

TEST_F(Voices, GlideIsAOnePoleLagAtControlRate) {
    voices.noteOn(60, 100);
    step();  // Glide 0: there at once
    EXPECT_EQ(voices.pitchOut[7], VoiceAllocator::keyPitch(60));
    glideAmount.value = 1.0f;  // coefficient 1/1000 per control step
    for (int k = 61; k < 68; ++k) voices.noteOn(k, 100);  // voices 6..0
    voices.noteOff(60);
    voices.noteOn(72, 100);
    EXPECT_EQ(voices.key[7], 72);  // the released voice slides from where its note left it
    step();
    const float from = VoiceAllocator::keyPitch(60), to = VoiceAllocator::keyPitch(72);
    const float expected = from + (to - from) * (1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(voices.pitchOut[7], expected);
    voices.tick(88, false);  // no control step, no movement
    EXPECT_FLOAT_EQ(voices.pitchOut[7], expected);
}

TEST_F(Voices, BendFollowsTheBendRange) {
    voices.setPitchBend(16383.0f / 16384.0f);
    EXPECT_FLOAT_EQ(voices.bend, (16383.0f / 16384.0f - 0.5f) * 0.2f);  // just under 12 semitones
    ParamInfo range;
    range.value = 1.0f / 13.0f;
    voices.bendRange.bind(&range);
    voices.setPitchBend(0.0f);
    EXPECT_FLOAT_EQ(voices.bend, -0.1f / 13.0f);  // 12/13 of a semitone down
    voices.setPitchBend(0.5f);
    EXPECT_EQ(voices.bend, 0.0f);
    voices.noteOn(69, 100);
    voices.setPitchBend(1.0f);
    step();
    EXPECT_FLOAT_EQ(voices.pitchOut[7], VoiceAllocator::keyPitch(69) + 0.1f / 13.0f);
}

}  // namespace
