// MoOsc against values worked out by hand, and against its scalar reference.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/MoOsc.h"
#include "modules/NumericHelpers.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tests/modules/ScalarReference.h"

namespace {

// Drives one MoOsc through bound knobs and voice buffers, and compares its increments, widths,
// amplitude and samples with worked values or a parallel model. A test sets the inputs, then a
// control step turns them into per-voice values; sub-blocks without a control step keep those
// values and only move the phase on. Changes of form and detune are announced with paramChanged,
// while tune, width and LFO settings are picked up by the next control step. Models that run
// beside the module copy its phase after the control step, so both start from the same point.
constexpr float kRate = 44100.0f;

// Form values of the switch: truncScale(v, 4) gives the index.
constexpr float kRnd = 0.0f, kSin = 0.25f, kTri = 0.5f, kSqr = 0.75f, kSaw = 1.0f;

// The owner is declared before osc because members are initialised in that order and osc is
// constructed with the owner's address.
struct Oscillator : ::testing::Test {
    TestOwner owner;
    MoOsc osc{&owner};
    VoiceValues pitch, lfo1, lfo2;
    Knob form{kTri}, tune{0.5f}, pulseWidth{0.0f};
    Knob lfo1On, lfo1Dest, lfo1Level, lfo2On, lfo2Dest, lfo2Level;

    // Detune is left unbound here, so tests that don't bind it play at the centre pitch. The
    // closing paramChanged lets the module take in the values just bound.
    Oscillator() {
        osc.pitch.bind(&pitch);
        osc.lfo1.bind(&lfo1);
        osc.lfo2.bind(&lfo2);
        osc.form.bind(&form);
        osc.tune.bind(&tune);
        osc.pulseWidth.bind(&pulseWidth);
        osc.lfo1On.bind(&lfo1On);
        osc.lfo1Dest.bind(&lfo1Dest);
        osc.lfo1Level.bind(&lfo1Level);
        osc.lfo2On.bind(&lfo2On);
        osc.lfo2Dest.bind(&lfo2Dest);
        osc.lfo2Level.bind(&lfo2Level);
        osc.paramChanged(0, 0.0f);
    }
    // Sets every voice's pitch to the given key and runs one control step (one frame).
    void playKey(int key) {
        for (int i = 0; i < kVoices; ++i) pitch[i] = keyPitch(key);
        owner.setAllVoicesActive();
        // Needed before the control step so that a form set by the test just before playKey is in
        // force. The step itself produces one frame, so phases must be read after this call, not
        // before it.
        osc.paramChanged(0, 0.0f);
        osc.process(1, true);
    }
    // One voice's samples over frames, processed in sub-blocks of 88 without control steps.
    std::vector<float> render(int voice, int frames) {
        // Samples are copied out after each sub-block because the next one starts again at frame 0
        // of the output. 2000 frames run as 22 blocks of 88 and one of 64.
        std::vector<float> samples;
        while (frames > 0) {
            const int n = frames < 88 ? frames : 88;
            osc.process(n, false);
            for (int f = 0; f < n; ++f) samples.push_back(osc.out.frame(f)[voice]);
            frames -= n;
        }
        return samples;
    }
};

TEST_F(Oscillator, Key69IsAnIncrementOf440OverTheRate) {
    playKey(69);
    for (int i = 0; i < kVoices; ++i) {
        EXPECT_NEAR(osc.phaseIncrement(i), 440.0f / kRate, 440.0f / kRate * 1e-5f) << i;
        EXPECT_EQ(osc.voicePulseWidth(i), 0.0f);
    }
}

TEST_F(Oscillator, TuneStepsAreWholeSemitones) {
    playKey(60);
    // Taken with tune at 0.5, which is step 24 of 48. The ratios therefore run from 2^-2 = 0.25 at
    // step 0 to 2^2 = 4 at step 48.
    const float reference = osc.phaseIncrement(0);
    for (int k = 0; k <= 48; ++k) {
        tune.set(static_cast<float>(k) / 48.0f);  // the 48 steps of "OscNTun"
        osc.process(1, true);
        const double expected = std::pow(2.0, (k - 24) / 12.0);
        EXPECT_NEAR(osc.phaseIncrement(0) / reference, expected, expected * 1e-5) << k;
    }
}

TEST_F(Oscillator, DetuneSpansOneSemitoneEachWay) {
    Knob detune(0.0f);
    osc.detune.bind(&detune);
    playKey(60);
    const float down = osc.phaseIncrement(3);
    detune.set(1.0f);
    osc.paramChanged(0, 0.0f);
    osc.process(1, true);
    const float up = osc.phaseIncrement(3);
    detune.set(0.5f);
    osc.paramChanged(0, 0.0f);
    osc.process(1, true);
    const float centre = osc.phaseIncrement(3);
    EXPECT_NEAR(centre / down, std::pow(2.0, 1.0 / 12.0), 1e-5);
    EXPECT_NEAR(up / centre, std::pow(2.0, 1.0 / 12.0), 1e-5);
    // The two ratios above would still hold if the whole detune span were shifted, so the centre
    // is also checked against the key's own frequency.
    EXPECT_NEAR(centre / noteFrequency(keyPitch(60)) * kRate, 1.0f, 1e-6f);
}

TEST_F(Oscillator, UnboundDetuneIsTheCentre) {
    MoOsc fresh(&owner);
    fresh.paramChanged(0, 0.0f);
    EXPECT_EQ(fresh.detunePitchOffset(), 0.0f);
}

TEST_F(Oscillator, PitchSumsOutsideTheRangePlay8And8192Hz) {
    owner.setAllVoicesActive();
    // Sums below 0 or above 1 are held at the ends of the pitch range, whose frequencies are 8 and
    // 8192 Hz.
    pitch[0] = -0.5f;
    pitch[1] = 1.5f;
    osc.process(1, true);
    EXPECT_FLOAT_EQ(osc.phaseIncrement(0), 8.0f / kRate);
    EXPECT_FLOAT_EQ(osc.phaseIncrement(1), 8192.0f / kRate);
}

TEST_F(Oscillator, IdleVoicesKeepTheirIncrement) {
    playKey(69);
    const float before = osc.phaseIncrement(2);
    // Voice 2 is left out of the active set but still receives the new pitch. Its increment must
    // not move, while voice 1, twelve semitones up, doubles.
    owner.setActiveVoices({0, 1, 3, 4, 5, 6, 7});
    for (int i = 0; i < kVoices; ++i) pitch[i] = keyPitch(81);
    osc.process(1, true);
    EXPECT_EQ(osc.phaseIncrement(2), before);
    EXPECT_NEAR(osc.phaseIncrement(1) / before, 2.0, 1e-5);
}

TEST_F(Oscillator, SquareWithNoPulseWidthIsMinusOneThenPlusOne) {
    form.set(kSqr);
    playKey(57);  // 220 Hz: about 200 samples a cycle
    const float increment = osc.phaseIncrement(0);
    float phase = osc.phase(0);
    int edges = 0;
    for (float s : render(0, 2000)) {
        phase += increment;
        if (phase >= 1.0f) phase -= 1.0f;
        // The square's edges lie at phase 0 (equally 1) and 0.5, so this takes the distance to the
        // nearer one. At phase 0.498 the distance is 0.002; with an increment of 0.00499 the
        // sample's magnitude is about 0.4.
        const float d = std::min(phase, 1.0f - phase);
        const float edgeDistance = std::min(d, std::abs(0.5f - phase));
        // The small margin sends samples right at the limit of the fade to the tolerant branch,
        // where rounding can't fail the exact level.
        if (edgeDistance >= increment * 1.0001f) {
            EXPECT_NEAR(s, phase < 0.5f ? -1.0f : 1.0f, 1e-6f) << phase;
        } else {
            // Within one sample of an edge: pulled towards 0 in proportion to the distance.
            EXPECT_LE(std::abs(s), 1.0f);
            EXPECT_NEAR(std::abs(s), edgeDistance / increment, 2e-3f) << phase;
            ++edges;
        }
    }
    // Two edges a cycle, one sample each (the window touches at most two samples per edge).
    const float cycles = 2000.0f * increment;
    // At 220 Hz, 2000 frames hold about 9.98 cycles, so the accepted count runs from 18 to 41. The
    // slack covers partial cycles at both ends.
    EXPECT_GE(edges, static_cast<int>(2.0f * cycles) - 1);
    EXPECT_LE(edges, static_cast<int>(4.0f * cycles) + 2);
}

TEST_F(Oscillator, PulseWidthThreeQuartersSilencesThreeQuartersOfEachCycle) {
    form.set(kTri);
    pulseWidth.set(0.75f);
    playKey(57);
    EXPECT_EQ(osc.voicePulseWidth(5), 0.75f);
    const float increment = osc.phaseIncrement(5);
    float phase = osc.phase(5);
    float low = 0.0f, high = 0.0f;
    for (float s : render(5, 4000)) {
        phase += increment;
        if (phase >= 1.0f) phase -= 1.0f;
        // Up to the pulse width the stretched position x is held at 0, where the window is 0 too,
        // hence the exact comparison.
        if (phase <= 0.75f) {
            EXPECT_EQ(s, 0.0f) << phase;
        } else {
            // The triangle squeezed into the last quarter: x = (phase - 0.75) * 4.
            const float x = (phase - 0.75f) * 4.0f;
            // Near x = 0 the output fades in over one increment of phase, which is 0.00499 * 4 =
            // 0.01995 in x, so 0.02 just clears it. The upper limit stays short of the triangle's
            // turn at 0.25. For example, phase 0.8 gives x = 0.2 and a sample of -0.8.
            if (x > 0.02f && x < 0.23f) {
                EXPECT_NEAR(s, -4.0f * x, 1e-4f);
            }
            low = std::min(low, s);
            high = std::max(high, s);
        }
    }
    EXPECT_LT(low, -0.98f);
    EXPECT_GT(high, 0.98f);
}

TEST_F(Oscillator, PulseWidthOneIsTreatedAs095) {
    // The shape is stretched by 1 / (1 - width), which would divide by zero at width 1. At 0.95
    // the factor is 20.
    pulseWidth.set(1.0f);
    playKey(60);
    EXPECT_EQ(osc.voicePulseWidth(0), 0.95f);
    EXPECT_EQ(osc.voicePulseWidth(7), 0.95f);
    pulseWidth.set(0.0f);
    lfo1[0] = -1.0f;  // an LFO cannot push the width below 0 either
    lfo1On.set(1.0f);
    lfo1Dest.set(0.5f);  // truncScale(0.5, 2) = 1: pulse width
    lfo1Level.set(1.0f);
    osc.process(1, true);
    EXPECT_EQ(osc.voicePulseWidth(0), 0.0f);
}

TEST_F(Oscillator, ShapesAtTheirCornerPhases) {
    struct Corner {
        float form, x, expected;
    };
    // Away from the window's zeros each shape reaches its extremes; Sin bends pi/2 to 0.99911.
    const float quarter = 6.2831802f / 4.0f;
    const float sinPeak = quarter - 0.14749262f * quarter * quarter * quarter;
    const Corner corners[] = {
        {kTri, 0.25f, -1.0f},   {kTri, 0.75f, 1.0f}, {kSin, 0.25f, -sinPeak},
        {kSin, 0.75f, sinPeak}, {kSaw, 0.25f, 0.5f}, {kSaw, 0.75f, -0.5f},
        {kSqr, 0.25f, -1.0f},   {kSqr, 0.75f, 1.0f}, {kSaw, 0.5f, 0.0f},
    };
    playKey(45);  // 110 Hz: the phase moves 0.0025 a sample
    for (const Corner& c : corners) {
        form.set(c.form);
        osc.paramChanged(0, 0.0f);
        const float increment = osc.phaseIncrement(0);
        float phase = osc.phase(0);
        int seen = 0;
        // 500 frames at 110 Hz cover about 1.25 cycles, so each corner phase is passed at least
        // once. Accepting samples within half an increment of it then catches one on each pass.
        for (float s : render(0, 500)) {
            phase += increment;
            if (phase >= 1.0f) phase -= 1.0f;
            if (std::abs(phase - c.x) <= increment * 0.5f) {
                // The steepest of the shapes near these points changes by 4 per unit of phase.
                EXPECT_NEAR(s, c.expected, 4.0f * increment) << c.form << " " << c.x;
                ++seen;
            }
        }
        EXPECT_GE(seen, 1);
    }
}

TEST_F(Oscillator, AmplitudeLfoAtLevelOneSwingsBetweenZeroAndTwo) {
    form.set(kSqr);
    lfo1On.set(1.0f);
    lfo1Dest.set(1.0f);  // truncScale(1, 2) = 2: amplitude
    lfo1Level.set(1.0f);
    // The factor is 1 + LFO * level while the routing switch is on: 1 + 1 = 2 here, 1 - 1 = 0
    // further down, and 1 again once the switch is off.
    lfo1[0] = 1.0f;
    playKey(57);
    EXPECT_EQ(osc.amplitudeFactor(), 2.0f);
    lfo1[0] = -1.0f;
    osc.process(1, true);
    EXPECT_EQ(osc.amplitudeFactor(), 0.0f);
    for (float s : render(0, 300)) EXPECT_EQ(s, 0.0f);
    lfo1On.set(0.0f);  // the routing switch multiplies the LFO value
    osc.process(1, true);
    EXPECT_EQ(osc.amplitudeFactor(), 1.0f);
}

TEST_F(Oscillator, PitchLfoAtLevelZeroLeavesAVibratoOf012Semitone) {
    playKey(69);
    const float centre = osc.phaseIncrement(0);
    lfo1On.set(1.0f);
    lfo1Dest.set(0.0f);
    lfo1Level.set(0.0f);
    lfo1[0] = 1.0f;
    osc.process(1, true);
    EXPECT_NEAR(osc.phaseIncrement(0) / centre, std::pow(2.0, 0.12 / 12.0), 1e-5);
    // The two LFOs' offsets add up in semitones before the conversion to frequency: 0.12 - 12 =
    // -11.88, a ratio of about 0.5035. LFO 2's destination knob keeps its initial 0, which is
    // pitch.
    lfo2On.set(1.0f);  // LFO 2 at level 1 and -1: a further 12 semitones down
    lfo2Level.set(1.0f);
    lfo2[0] = -1.0f;
    osc.process(1, true);
    EXPECT_NEAR(osc.phaseIncrement(0) / centre, std::pow(2.0, (0.12 - 12.0) / 12.0), 1e-5);
}

TEST_F(Oscillator, RndFormHoldsMultiplesOfOneSixtyFourthFor005125Cycle) {
    form.set(kRnd);
    playKey(69);
    ASSERT_EQ(osc.waveform(), MoOsc::Rnd);
    // Run the voices' generator and phases beside the module, voice 0..7 in every frame.
    Random15 generator = owner.randomGenerator();
    float phase[kVoices], noise[kVoices], increment[kVoices];
    for (int i = 0; i < kVoices; ++i) {
        phase[i] = osc.phase(i);
        noise[i] = 0.001f;
        increment[i] = osc.phaseIncrement(i);
    }
    int draws = 0;
    bool drawn[kVoices] = {};  // until its first draw a voice holds the initial 0.001
    for (int block = 0; block < 20; ++block) {
        osc.process(88, false);
        for (int f = 0; f < 88; ++f) {
            for (int i = 0; i < kVoices; ++i) {
                phase[i] += increment[i];
                // Subtracting the hold length instead of resetting to 0 keeps the remainder, so
                // the average rate stays exact. At 440 Hz a hold lasts about 5.14 samples, some
                // therefore 5 and some 6.
                while (phase[i] >= 0.05125f) {
                    phase[i] -= 0.05125f;
                    // The low seven bits give 0 to 127, which map to -1 up to 63/64 in steps of
                    // 1/64; 64 gives exactly 0.
                    noise[i] = static_cast<float>(generator.next() & 0x7F) / 64.0f - 1.0f;
                    drawn[i] = true;
                    ++draws;
                }
                const float s = osc.out.frame(f)[i];
                ASSERT_EQ(s, noise[i]) << block << " " << f << " " << i;
                if (!drawn[i]) continue;
                EXPECT_EQ(s * 64.0f, std::trunc(s * 64.0f));
                EXPECT_GE(s, -1.0f);
                EXPECT_LE(s, 63.0f / 64.0f);
            }
        }
    }
    // 440 Hz draws a value every 0.05125 cycle: 440 / 0.05125 = 8585 a second per voice.
    const double seconds = 20.0 * 88.0 / 44100.0;
    EXPECT_NEAR(draws / (8.0 * seconds), 440.0 / 0.05125, 60.0);
}

TEST_F(Oscillator, RndFormIsSilentInIdleVoicesAndInTheWidthGap) {
    form.set(kRnd);
    pulseWidth.set(0.95f);  // phase * 4 >= 0.05 in most of every hold
    playKey(45);
    // Must follow playKey, which makes all voices active. The other seven have already played a
    // frame and must now give exact zeros.
    owner.setActiveVoices({6});
    // A drawn value of exactly 0 is counted as silent although the voice is sounding. That is one
    // value in 128, well inside the tolerance below.
    int sounding = 0, silent = 0;
    for (int block = 0; block < 10; ++block) {
        osc.process(88, false);
        for (int f = 0; f < 88; ++f) {
            for (int i = 0; i < kVoices; ++i)
                if (i != 6) {
                    EXPECT_EQ(osc.out.frame(f)[i], 0.0f);
                }
            (osc.out.frame(f)[6] == 0.0f ? silent : sounding) += 1;
        }
    }
    // A hold is silent once phase * 4 >= 0.05, i.e. for all but 0.0125/0.05125 of it.
    EXPECT_NEAR(static_cast<double>(sounding) / (sounding + silent), 0.0125 / 0.05125, 0.05);
}

TEST_F(Oscillator, VectorLoopMatchesTheScalarReference) {
    const float forms[] = {kSin, kTri, kSqr, kSaw};
    const float widths[] = {0.0f, 0.3f, 0.75f, 1.0f};
    for (float f : forms) {
        for (float w : widths) {
            form.set(f);
            pulseWidth.set(w);
            osc.paramChanged(0, 0.0f);
            // Gives the voices eight different pitches from 0.1 to 0.87, about 16 to 3300 Hz, so a
            // mix-up between vector lanes shows as a mismatch.
            for (int i = 0; i < kVoices; ++i) pitch[i] = 0.1f + 0.11f * static_cast<float>(i);
            owner.setAllVoicesActive();
            osc.process(1, true);
            // One row per form after Rnd, in waveform order, hence the index of waveform minus 1;
            // the columns are k1 to k4. 0.5 and 1.5 fold the ramp into a triangle, while the saw's
            // 0 and 2 leave it unfolded. The square's huge k3 drives the triangle into the
            // clipper, and only the sine has a cubic term.
            const float k[4][4] = {{0.5f, 1.5f, 6.2831802f, 0.14749262f},
                                   {0.5f, 1.5f, 4.0f, 0.0f},
                                   {0.5f, 1.5f, 100000.0f, 0.0f},
                                   {0.0f, 2.0f, -2.0f, 0.0f}};
            const int index = osc.waveform() - 1;
            reference::OscVoice voices[kVoices];
            // Filled after the control step, so the reference starts from the module's current
            // phase. The width is read back from the module because a knob value of 1 acts as
            // 0.95.
            for (int i = 0; i < kVoices; ++i)
                voices[i] = {osc.phase(i),
                             osc.phaseIncrement(i),
                             osc.voicePulseWidth(i),
                             k[index][0],
                             k[index][1],
                             k[index][2],
                             k[index][3],
                             1.0f};
            for (int block = 0; block < 6; ++block) {
                osc.process(88, false);
                // Each call of next advances a reference voice by one sample, so it must run
                // exactly once per voice and frame. ASSERT ends the test at the first difference.
                for (int frame = 0; frame < 88; ++frame)
                    for (int i = 0; i < kVoices; ++i)
                        ASSERT_EQ(osc.out.frame(frame)[i], voices[i].next())
                            << f << " " << w << " " << frame << " " << i;
            }
        }
    }
}

TEST_F(Oscillator, FormChangeKeepsThePhase) {
    playKey(69);
    render(0, 100);
    const float before = osc.phase(0);
    form.set(kSaw);
    // No process call follows, so the phase must be identical to the last bit; a restart at 0
    // would show after the 100 frames rendered above.
    osc.paramChanged(0, 0.0f);
    EXPECT_EQ(osc.phase(0), before);
}

}  // namespace
