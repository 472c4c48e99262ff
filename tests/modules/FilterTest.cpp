// MoVcf against values worked out by hand, and against its scalar reference.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/MoVcf.h"
#include "modules/NumericHelpers.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tests/modules/ScalarReference.h"

namespace {

// The pitch value whose noteFrequency is hz: 8 * 2^(10 p) = hz.
float pitchOf(double hz) { return static_cast<float>((std::log2(hz) - 3.0) / 10.0); }

// Holds one filter whose ports are bound to members the tests own, so a test writes pitch, LFO
// values or knobs in place and then runs process. Cutoff, resonance, pitch and LFO values are
// picked up by a process call with the control flag set; the mode and the LFO levels and switches
// need changed() first.
struct Filter : ::testing::Test {
    TestOwner owner;
    MoVcf vcf{&owner};
    VoiceBuffer input;
    VoiceValues pitch, lfo1, lfo2;
    // Cutoff 0.5 is the neutral point: the filter adds cutoff - 0.5 to the pitch, so pitchOf(hz)
    // alone sets the frequency.
    Knob cutoff{0.5f}, resonance{0.0f}, mode{0.0f};
    Knob lfo1Level, lfo1On, lfo2Level, lfo2On;

    Filter() {
        vcf.in.bind(&input);
        vcf.pitch.bind(&pitch);
        vcf.lfo1.bind(&lfo1);
        vcf.lfo2.bind(&lfo2);
        vcf.cutoff.bind(&cutoff);
        vcf.resonance.bind(&resonance);
        vcf.mode.bind(&mode);
        vcf.lfo1Level.bind(&lfo1Level);
        vcf.lfo1On.bind(&lfo1On);
        vcf.lfo2Level.bind(&lfo2Level);
        vcf.lfo2On.bind(&lfo2On);
        // This first call moves the filter out of Unset, in which it outputs zeros; it comes after
        // the binds because the handler reads the mode from its knob.
        vcf.paramChanged(0, 0.0f);
        owner.setAllVoicesActive();
    }
    void changed() { vcf.paramChanged(0, 0.0f); }
    void fillInput(float (*signal)(int frame, int voice)) {
        for (int f = 0; f < kMaxFrames; ++f)
            for (int v = 0; v < kVoices; ++v) input.frame(f)[v] = signal(f, v);
    }
};

// The ladder's tuning, evaluated here in double from the frequency.
struct Expected {
    double k, p, g;
};
Expected lowPassAt(double hz) {
    const double v = 2.0 * hz / 44100.0;
    const double k = 3.6 * v - 1.6 * v * v - 1.0;
    const double p = (k + 1.0) * 0.5;
    return {k, p, std::exp((1.0 - p) * 1.386249)};
}

TEST_F(Filter, CoefficientsAt1000Hz) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(1000.0);
    resonance.set(1.0f);
    vcf.process(1, true);
    const Expected e = lowPassAt(1000.0);
    for (int i = 0; i < kVoices; ++i) {
        EXPECT_NEAR(vcf.feedbackPole(i), -0.840f, 0.0005f);
        EXPECT_NEAR(vcf.stageGain(i), 0.08f, 0.0005f);
        EXPECT_NEAR(vcf.feedbackGain(i), 3.58f, 0.005f);
        EXPECT_NEAR(vcf.feedbackPole(i), e.k, 1e-5);
        EXPECT_NEAR(vcf.stageGain(i), e.p, 1e-5);
        EXPECT_EQ(vcf.previousInputGain(i), vcf.stageGain(i));
        EXPECT_NEAR(vcf.feedbackGain(i), e.g, 1e-4);
    }
}

TEST_F(Filter, CoefficientsAtTheTop8192Hz) {
    cutoff.set(1.0f);  // cutoff 1.0 with a pitch of 0.5 or more clamps to 1.0: 8192 Hz
    // Pitches 0.5 to 0.85 plus the cutoff offset 0.5 make 1.0 to 1.35, so the voices agree only if
    // the sum is clamped after the addition.
    for (int i = 0; i < kVoices; ++i) pitch[i] = 0.5f + 0.05f * static_cast<float>(i);
    resonance.set(1.0f);
    vcf.process(1, true);
    const Expected e = lowPassAt(8192.0);
    for (int i = 0; i < kVoices; ++i) {
        EXPECT_NEAR(vcf.feedbackPole(i), 0.117f, 0.0005f);
        EXPECT_NEAR(vcf.stageGain(i), 0.558f, 0.0005f);
        EXPECT_NEAR(vcf.feedbackGain(i), 1.845f, 0.0005f);
        EXPECT_NEAR(vcf.feedbackPole(i), e.k, 1e-6);
        EXPECT_NEAR(vcf.feedbackGain(i), e.g, 1e-5);
    }
    // Resonance scales the feedback gain linearly and needs no parameter change, just a control
    // step: 0.5 * 1.845 = 0.922.
    resonance.set(0.5f);
    vcf.process(1, true);
    EXPECT_NEAR(vcf.feedbackGain(0), 0.5 * e.g, 1e-5);
}

TEST_F(Filter, CutoffHalfFollowsTheNote) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = keyPitch(69);
    vcf.process(1, true);
    EXPECT_NEAR(vcf.feedbackPole(0), lowPassAt(440.0).k, 1e-6);
    EXPECT_EQ(vcf.feedbackGain(0), 0.0f);  // resonance 0: no feedback
}

// Depth is in pitch units, where 0.1 is one octave because the frequency is 8 * 2^(10 p). The
// curve is not linear: level 0.5 gives 0.1, level 1 gives 1.0, which is ten octaves.
TEST_F(Filter, LfoDepths) {
    lfo1On.set(1.0f);
    lfo1Level.set(0.5f);
    changed();
    EXPECT_FLOAT_EQ(vcf.lfo1PitchDepth(), 0.1f);  // +-12 semitones
    lfo1Level.set(1.0f);
    lfo2Level.set(1.0f);  // routed off: no depth
    changed();
    EXPECT_FLOAT_EQ(vcf.lfo1PitchDepth(), 1.0f);
    EXPECT_EQ(vcf.lfo2PitchDepth(), 0.0f);
    lfo2On.set(1.0f);
    lfo2Level.set(0.0f);  // level 0 routed on: depth 0 too (d = 0 stays 0)
    changed();
    EXPECT_EQ(vcf.lfo2PitchDepth(), 0.0f);

    // LFO 1 at level 0.5 and value -1 moves a 1000 Hz cutoff down 12 semitones.
    lfo1Level.set(0.5f);
    changed();
    for (int i = 0; i < kVoices; ++i) {
        pitch[i] = pitchOf(1000.0);
        lfo1[i] = -1.0f;
    }
    vcf.process(1, true);
    EXPECT_NEAR(vcf.feedbackPole(0), lowPassAt(500.0).k, 1e-5);
}

TEST_F(Filter, ModeSelection) {
    EXPECT_EQ(vcf.filterMode(), MoVcf::LowPass);
    mode.set(0.5f);
    changed();
    EXPECT_EQ(vcf.filterMode(), MoVcf::BandPass);
    mode.set(1.0f);
    changed();
    EXPECT_EQ(vcf.filterMode(), MoVcf::HighPass);
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(1000.0);
    resonance.set(1.0f);
    vcf.process(1, true);
    // High pass takes a quarter of the low-pass v: 1000 Hz gives 0.01134 instead of 0.04535, so k
    // = -0.9594 and the feedback gain is -0.4 * 3.889 = -1.556.
    const double v = 1000.0 / 44100.0 / 2.0;
    const double k = 3.6 * v - 1.6 * v * v - 1.0;
    EXPECT_NEAR(vcf.feedbackPole(0), k, 1e-6);
    // The input gains are constants in this mode; being opposite, they cancel for two equal input
    // samples in a row, which removes direct current.
    EXPECT_EQ(vcf.stageGain(0), 0.9f);
    EXPECT_EQ(vcf.previousInputGain(0), -0.9f);
    EXPECT_NEAR(vcf.feedbackGain(0), -0.4 * std::exp((1.0 - (k + 1.0) * 0.5) * 1.386249), 1e-4);
}

TEST_F(Filter, ModeChangeClearsCoefficientsAndMemories) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(2000.0);
    fillInput([](int, int) { return 0.7f; });
    vcf.process(88, true);
    vcf.process(88, false);
    EXPECT_NE(vcf.lastStageOutput(0), 0.0f);
    mode.set(0.5f);
    changed();
    for (int i = 0; i < kVoices; ++i) {
        EXPECT_EQ(vcf.lastStageOutput(i), 0.0f);
        EXPECT_EQ(vcf.stageGain(i), 0.0f);
        EXPECT_EQ(vcf.feedbackPole(i), 0.0f);
    }
    vcf.process(88, false);  // silence until the next control step
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v) EXPECT_EQ(vcf.out.frame(f)[v], 0.0f);
    changed();  // the same mode again clears nothing
    vcf.process(88, true);
    EXPECT_NE(vcf.lastStageOutput(0), 0.0f);
    // Here the memories hold signal, so a handler that reset without comparing modes would be
    // caught; at the earlier repeat they were still zero.
    changed();
    EXPECT_NE(vcf.lastStageOutput(0), 0.0f);
}

TEST_F(Filter, LowPassPassesDirectCurrentThroughTheStageClip) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(2000.0);
    fillInput([](int, int) { return 0.5f; });
    // 20 * 88 = 1760 frames are far more than the stages need to settle. Resonance is 0, so
    // nothing returns from the last stage to the input and the stages can be solved one after
    // another.
    for (int block = 0; block < 20; ++block) vcf.process(88, block == 0);
    // The first three stages pass DC with gain 1 ((p + p2) / (1 + k) = 1). The fourth feeds back
    // its clipped output: at rest u = 2 p 0.5 - k y4 and y4 = u - 0.14815 u^3; solved here.
    const double k = vcf.feedbackPole(0), p = vcf.stageGain(0);
    // Fixed-point iteration from 0. With k = -0.6866 and p = 0.1567 it settles at u = 0.4670 and
    // y4 = 0.4519; the slope there is about 0.62, so the error keeps shrinking and 200 passes are
    // ample. Without the cubic term the result would be 0.5.
    double y4 = 0.0;
    for (int i = 0; i < 200; ++i) {
        const double u = 2.0 * p * 0.5 - k * y4;
        y4 = u - 0.14815 * u * u * u;
    }
    EXPECT_NEAR(vcf.out.frame(87)[0], y4, 1e-5);
    EXPECT_NEAR(y4, 0.4519, 0.0001);
}

TEST_F(Filter, FullResonanceStaysWithinOne) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(100.0 + 150.0 * i);
    resonance.set(1.0f);
    for (int block = 0; block < 200; ++block) {
        // A full-scale square at each voice's cutoff frequency.
        for (int f = 0; f < 256; ++f)
            for (int v = 0; v < kVoices; ++v) {
                // Counts from the start of the test, not of the block, so the square runs on
                // across blocks: voice 0 at 100 Hz has a period of 441 frames, longer than one
                // block.
                const double cycles = (block * 256 + f) * (100.0 + 150.0 * v) / 44100.0;
                input.frame(f)[v] = cycles - std::floor(cycles) < 0.5 ? 1.0f : -1.0f;
            }
        vcf.process(256, block == 0);
        for (int f = 0; f < 256; ++f)
            for (int v = 0; v < kVoices; ++v) {
                const float s = vcf.out.frame(f)[v];
                ASSERT_TRUE(std::isfinite(s));
                ASSERT_LE(std::abs(s), 1.0f);
            }
        for (int v = 0; v < kVoices; ++v) ASSERT_LE(std::abs(vcf.lastStageOutput(v)), 1.0f);
    }
    EXPECT_GT(vcf.feedbackGain(0), 3.9f);  // approaching 4 at low cutoffs
}

TEST_F(Filter, FullResonanceRingsLongAfterAnImpulse) {
    for (int i = 0; i < kVoices; ++i) pitch[i] = pitchOf(1000.0);
    resonance.set(1.0f);
    fillInput([](int f, int) { return f == 0 ? 1.0f : 0.0f; });
    vcf.process(256, true);
    // The impulse must leave the buffer before the loop, or each block would play it again.
    fillInput([](int, int) { return 0.0f; });
    float peak = 0.0f;
    int signChanges = 0;
    float previous = vcf.out.frame(255)[0];
    for (int block = 1; block < 172; ++block) {  // one second
        vcf.process(256, false);
        if (block < 86) continue;  // look at the second half only
        for (int f = 0; f < 256; ++f) {
            const float s = vcf.out.frame(f)[0];
            ASSERT_LE(std::abs(s), 1.0f);
            peak = std::max(peak, std::abs(s));
            // Two sign changes make one cycle: 1000 Hz over the 86 counted blocks, 22016 frames,
            // gives about 998.
            if ((s > 0.0f) != (previous > 0.0f)) ++signChanges;
            previous = s;
        }
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_NEAR(signChanges, 2 * 1000 / 2, 150);  // close to the cutoff, over half a second
}

TEST_F(Filter, NeverActiveVoicesOutputZero) {
    // Voices 1 and 6 leave three idle neighbours in each group of four. Those neighbours get the
    // same input and pitch, so their silence comes from coefficients that stay zero.
    owner.setActiveVoices({1, 6});
    for (int i = 0; i < kVoices; ++i) pitch[i] = 0.6f;
    resonance.set(1.0f);
    fillInput([](int f, int) { return (f & 1) ? 1.0f : -0.3f; });
    for (int block = 0; block < 10; ++block) {
        vcf.process(88, true);
        for (int f = 0; f < 88; ++f)
            for (int v = 0; v < kVoices; ++v)
                if (v != 1 && v != 6) {
                    EXPECT_EQ(vcf.out.frame(f)[v], 0.0f);
                }
    }
    EXPECT_NE(vcf.stageGain(1), 0.0f);
    EXPECT_EQ(vcf.stageGain(0), 0.0f);
}

TEST_F(Filter, UnsetModeStaysSilentUntilTheFirstParameterChange) {
    // Shares the owner whose voices are active, so the silence below comes from the unset mode and
    // not from idle voices.
    MoVcf fresh(&owner);
    EXPECT_EQ(fresh.filterMode(), MoVcf::Unset);
    fresh.in.bind(&input);
    fillInput([](int, int) { return 1.0f; });
    fresh.process(88, true);
    EXPECT_EQ(fresh.out.frame(10)[0], 0.0f);
    fresh.paramChanged(0, 0.0f);  // cutoff unbound: the 1.0 constant
    EXPECT_EQ(fresh.filterMode(), MoVcf::LowPass);
    fresh.process(88, true);  // pitch 0 + (1.0 - 0.5): noteFrequency(0.5) = 256 Hz
    EXPECT_NEAR(fresh.feedbackPole(0), lowPassAt(256.0).k, 1e-5);
}

TEST_F(Filter, VectorLoopMatchesTheScalarReference) {
    const float modes[] = {0.0f, 0.5f, 1.0f};
    for (float m : modes) {
        mode.set(m);
        changed();
        resonance.set(0.9f);
        for (int i = 0; i < kVoices; ++i) pitch[i] = 0.2f + 0.1f * static_cast<float>(i);
        fillInput([](int f, int v) { return std::sin(0.05f * static_cast<float>(f * (v + 1))); });
        vcf.process(1, true);  // coefficients; one frame from cleared memories
        reference::LadderVoice voices[kVoices];
        for (int i = 0; i < kVoices; ++i) {
            voices[i] = {vcf.stageGain(i), vcf.previousInputGain(i), vcf.feedbackPole(i),
                         vcf.feedbackGain(i)};
            // The reference takes the same first frame, so both sides enter the loop with equal
            // memories; the comparison there is exact, with no tolerance.
            voices[i].next(input.frame(0)[i], vcf.filterMode() == MoVcf::BandPass);
        }
        for (int block = 0; block < 10; ++block) {
            vcf.process(256, false);
            for (int f = 0; f < 256; ++f)
                for (int i = 0; i < kVoices; ++i)
                    ASSERT_EQ(
                        vcf.out.frame(f)[i],
                        voices[i].next(input.frame(f)[i], vcf.filterMode() == MoVcf::BandPass))
                        << m << " " << block << " " << f << " " << i;
        }
    }
}

}  // namespace
