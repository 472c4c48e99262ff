// MoEgAR against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/MoEgAR.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

// Drives the envelope one control tick at a time and compares level, stage and step count per
// voice with computed values. The fixture binds a gate array and two knobs to the module; a test
// writes a voice's gate, steps, and reads the results. Moving a knob is not enough by itself:
// paramChanged has to follow, so the setters do both. Each test works on voices of its own
// choosing in a fresh fixture.
constexpr float kVelocityScale = 0.007874016f;  // 1/127, as the allocator scales velocities

struct Envelope : ::testing::Test {
    TestOwner owner;
    MoEgAR envelope{&owner};
    VoiceValues gate;
    Knob attack{0.0f}, release{0.0f};

    Envelope() {
        envelope.gate.bind(&gate);
        envelope.attack.bind(&attack);
        envelope.release.bind(&release);
        // The module computed its attack length and release factor while its inputs were unbound,
        // so they are worked out again from the knobs.
        envelope.paramChanged(0, 0.0f);
        // The envelope processes active voices only; without this no gate would have an effect.
        owner.setAllVoicesActive();
    }
    void step(int count = 1) {
        // The true marks a control tick, and each such call moves the envelope by exactly one step
        // of 2 ms.
        for (int i = 0; i < count; ++i) envelope.process(88, true);
    }
    void setAttack(float v) {
        attack.set(v);
        envelope.paramChanged(0, 0.0f);
    }
    void setRelease(float v) {
        release.set(v);
        envelope.paramChanged(0, 0.0f);
    }
};

TEST_F(Envelope, AttackLengths) {
    EXPECT_EQ(envelope.attackLengthSteps(), 1);  // 2 ms at 0
    setAttack(0.5f);
    // The length is 2^(12 * knob) steps: 2^6 = 64 here, 2^12 = 4096 at 1 and 2^3 = 8 at 0.25.
    EXPECT_EQ(envelope.attackLengthSteps(), 64);
    setAttack(1.0f);
    EXPECT_EQ(envelope.attackLengthSteps(), 4096);  // 8.192 s
    setAttack(0.25f);
    EXPECT_EQ(envelope.attackLengthSteps(), 8);
}

TEST_F(Envelope, ConstructorComputesTheDefaults) {
    MoEgAR fresh(&owner);  // inputs unbound: attack 0, release 0
    EXPECT_EQ(fresh.attackLengthSteps(), 1);
    EXPECT_FLOAT_EQ(fresh.releaseFactorPerStep(), std::pow(0.01f, 0.01f));
}

TEST_F(Envelope, AttackZeroVelocity127IsFullAfterOneStep) {
    gate[7] = 127 * kVelocityScale;
    step();
    EXPECT_EQ(envelope.level[7], 1.0f);
    EXPECT_EQ(envelope.voiceStage(7), MoEgAR::Hold);
    step(10);
    EXPECT_EQ(envelope.level[7], 1.0f);
    EXPECT_EQ(envelope.level[6], 0.0f);  // no gate, nothing
}

TEST_F(Envelope, AttackHalfVelocity64Takes64Steps) {
    setAttack(0.5f);
    const float g = 64 * kVelocityScale;
    gate[3] = g;
    // Each step adds 1/64 of the gate, so the gate's value sets the height of the ramp and not its
    // duration.
    for (int i = 1; i <= 63; ++i) {
        step();
        EXPECT_NEAR(envelope.level[3], g * static_cast<float>(i) / 64.0f, 1e-6f) << i;
        EXPECT_EQ(envelope.voiceStage(3), MoEgAR::Attack) << i;
    }
    step();
    EXPECT_EQ(envelope.voiceStage(3), MoEgAR::Hold);
    EXPECT_NEAR(envelope.level[3], 64.0f / 127.0f, 1e-6f);
    const float held = envelope.level[3];
    step(100);
    // Exact equality: Hold must leave the level alone, not recompute it with rounding.
    EXPECT_EQ(envelope.level[3], held);
}

TEST_F(Envelope, ReleaseFactors) {
    EXPECT_FLOAT_EQ(envelope.releaseFactorPerStep(), static_cast<float>(std::pow(0.01, 0.01)));
    setRelease(1.0f);
    // The knob maps to 0.89 * v + 0.01, the factor per 100 steps: 0.01 at 0 and 0.9 at 1.
    EXPECT_FLOAT_EQ(envelope.releaseFactorPerStep(), static_cast<float>(std::pow(0.9, 0.01)));
    // Single precision with the library's log10 and pow.
    EXPECT_EQ(envelope.releaseFactorPerStep(),
              std::pow(10.0f, std::log10(0.89f * 1.0f + 0.01f) / 100.0f));
}

TEST_F(Envelope, ReleaseZeroReachesTheFloorAfter1000Steps) {
    gate[0] = 1.0f;
    step();
    ASSERT_EQ(envelope.level[0], 1.0f);
    gate[0] = 0.0f;
    step(100);  // -40 dB every 100 steps
    EXPECT_NEAR(envelope.level[0], 0.01f, 1e-7f);
    step(899);
    // Divided by the floor first, because an absolute tolerance means nothing for values this
    // small. One step before 1e-20 the level is higher by 10^0.02 = 1.047.
    EXPECT_NEAR(envelope.level[0] / 1e-20f, 1.047f, 0.001f);  // 999 steps: still sounding
    step();
    // 0.01^(1000/100) is 1e-20 itself; the factor, rounded to single precision, is a hair above
    // 0.01^(1/100), so the level crosses the floor one step later and is then exactly 0.
    EXPECT_NEAR(envelope.level[0] / 1e-20f, 1.0f, 1e-4f);
    step();
    EXPECT_EQ(envelope.level[0], 0.0f);
    EXPECT_EQ(envelope.voiceStage(0), MoEgAR::IdleOrRelease);
}

TEST_F(Envelope, ReleaseOneTakesAbout87Seconds) {
    setRelease(1.0f);
    gate[1] = 1.0f;
    step();
    gate[1] = 0.0f;
    int steps = 0;
    // The bound ends the loop should the level never reach 0.
    while (envelope.level[1] != 0.0f && steps < 100000) {
        step();
        ++steps;
    }
    // 0.9 every 0.2 s down to 1e-20: 100 * 20 / -log10(0.9) = 43710 steps, 87.4 s.
    EXPECT_NEAR(steps, 43710, 2);
}

TEST_F(Envelope, LevelsBelowTheFloorBecomeExactlyZero) {
    setRelease(1.0f);
    gate[2] = 1.0f;
    step();
    gate[2] = 0.0f;
    float last = envelope.level[2];
    while (envelope.level[2] != 0.0f) {
        last = envelope.level[2];
        step();
    }
    // The last level heard is still at or above the floor, and one more factor would take it
    // below, so the cut to 0 came neither early nor late.
    EXPECT_GE(last, 1e-20f);
    EXPECT_LT(last * envelope.releaseFactorPerStep(), 1e-20f);
}

TEST_F(Envelope, GateDuringReleaseRestartsTheAttackFromZero) {
    setAttack(0.5f);
    gate[4] = 1.0f;
    step(64);
    ASSERT_EQ(envelope.voiceStage(4), MoEgAR::Hold);
    gate[4] = 0.0f;
    step(20);
    EXPECT_EQ(envelope.voiceStage(4), MoEgAR::IdleOrRelease);
    EXPECT_NEAR(envelope.level[4], std::pow(0.01f, 0.2f), 1e-5f);  // 20 steps of release 0
    gate[4] = 0.5f;
    step();
    EXPECT_EQ(envelope.voiceStage(4), MoEgAR::Attack);
    EXPECT_EQ(envelope.attackStepsDone(4), 1);
    // The level falls from about 0.398 to 0.0078: the new attack does not start from what the
    // release had left.
    EXPECT_FLOAT_EQ(envelope.level[4], 0.5f / 64.0f);
}

TEST_F(Envelope, GateDroppingDuringTheAttackDecaysThenContinuesTheRamp) {
    setAttack(0.5f);
    gate[5] = 1.0f;
    step(10);
    const float reached = envelope.level[5];
    EXPECT_FLOAT_EQ(reached, 10.0f / 64.0f);
    gate[5] = 0.0f;
    step(5);
    // Leaving the gate early does not end the attack stage; the level decays by the release factor
    // while the step count stands still at 10.
    EXPECT_EQ(envelope.voiceStage(5), MoEgAR::Attack);  // the stage stays 1
    const float decayed = envelope.level[5];
    EXPECT_FLOAT_EQ(decayed, reached * std::pow(envelope.releaseFactorPerStep(), 5.0f));
    EXPECT_EQ(envelope.attackStepsDone(5), 10);
    gate[5] = 1.0f;  // back before it reached 0: the ramp continues, the count is not reset
    step();
    EXPECT_FLOAT_EQ(envelope.level[5], decayed + 1.0f / 64.0f);
    EXPECT_EQ(envelope.attackStepsDone(5), 11);
    // 10 + 1 + 53 makes the 64 steps of the attack. The count ends it, not the level, which gets
    // to about 0.124 + 54/64 = 0.968 because the decay is never made up.
    step(53);
    EXPECT_EQ(envelope.voiceStage(5), MoEgAR::Hold);
    EXPECT_LT(envelope.level[5], 1.0f);
}

TEST_F(Envelope, GateAboveOneNeverLiftsTheLevelAboveOne) {
    setAttack(0.25f);
    gate[6] = 5.0f;
    // The ramp would add 5/8 a step and pass 1 on the second of its 8 steps, so the limit has to
    // act during the attack too.
    for (int i = 0; i < 20; ++i) {
        step();
        EXPECT_LE(envelope.level[6], 1.0f);
    }
    EXPECT_EQ(envelope.level[6], 1.0f);
}

TEST_F(Envelope, IdleVoicesAreNotTouched) {
    // All gates are open, so only the owner's list of active voices can keep the others at 0.
    owner.setActiveVoices({2});
    for (int i = 0; i < kVoices; ++i) gate[i] = 1.0f;
    step(3);
    for (int i = 0; i < kVoices; ++i) {
        EXPECT_EQ(envelope.level[i], i == 2 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(envelope.voiceStage(i), i == 2 ? MoEgAR::Hold : MoEgAR::IdleOrRelease) << i;
    }
}

TEST_F(Envelope, NothingHappensWithoutAControlTick) {
    gate[0] = 1.0f;
    // With attack 0 a single tick would have taken the level to 1, so a 0 shows that the call did
    // nothing to this voice.
    envelope.process(88, false);
    EXPECT_EQ(envelope.level[0], 0.0f);
    EXPECT_EQ(envelope.voiceStage(0), MoEgAR::IdleOrRelease);
}

}  // namespace
