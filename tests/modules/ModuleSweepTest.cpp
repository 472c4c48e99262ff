// Every module at every combination of its inputs' extremes (and every switch position): the
// output stays finite and within its range, and voices that were never active stay silent.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/MoEgAR.h"
#include "modules/MoLfo.h"
#include "modules/MoMix.h"
#include "modules/MoOsc.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "modules/MoVcf.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

// Voices 0-2 are never active in the sweeps, voices 3-7 always are (group 4-7 wholly active,
// group 0-3 partly).
constexpr int kFirstActive = 3;

// The list has to begin at kFirstActive, the boundary checkVoices uses for the silent voices.
void activateUpperVoices(TestOwner& owner) { owner.setActiveVoices({3, 4, 5, 6, 7}); }

// A loud, busy input for the voice-processing modules: full-scale steps and spikes.
void fillLoud(VoiceBuffer& buffer) {
    // Voice v holds 1 for 3 + v frames, then sits lower for as many: voice 0 has -1, -0.6, -0.6
    // and then 1, 1, 1. The differing periods keep the voices from moving together.
    for (int f = 0; f < kMaxFrames; ++f)
        for (int v = 0; v < kVoices; ++v)
            buffer.frame(f)[v] = ((f / (3 + v)) & 1) ? 1.0f : (f % 29 == 0 ? -1.0f : -0.6f);
}

::testing::AssertionResult checkVoices(const VoiceBuffer& out, int frames, float limit,
                                       bool idleSilent) {
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < kVoices; ++v) {
            const float s = out.frame(f)[v];
            // The finite test is needed beside the limit, because NaN > limit is false and would
            // pass.
            if (!std::isfinite(s) || std::abs(s) > limit)
                return ::testing::AssertionFailure()
                       << "frame " << f << " voice " << v << ": " << s;
            if (idleSilent && v < kFirstActive && s != 0.0f)
                return ::testing::AssertionFailure()
                       << "idle voice " << v << " frame " << f << ": " << s;
        }
    return ::testing::AssertionSuccess();
}

TEST(ModuleSweep, Oscillator) {
    TestOwner owner;
    MoOsc osc(&owner);
    VoiceValues pitch, lfo1, lfo2;
    Knob form, tune, detune, pulseWidth, lfo1On, lfo1Dest, lfo1Level, lfo2On, lfo2Dest, lfo2Level;
    // Bound to no port: forEachCombination sweeps these knobs and the callback copies their values
    // into the voice arrays.
    Knob pitchValue, lfo1Value, lfo2Value;
    osc.pitch.bind(&pitch);
    osc.lfo1.bind(&lfo1);
    osc.lfo2.bind(&lfo2);
    osc.form.bind(&form);
    osc.tune.bind(&tune);
    osc.detune.bind(&detune);
    osc.pulseWidth.bind(&pulseWidth);
    osc.lfo1On.bind(&lfo1On);
    osc.lfo1Dest.bind(&lfo1Dest);
    osc.lfo1Level.bind(&lfo1Level);
    osc.lfo2On.bind(&lfo2On);
    osc.lfo2Dest.bind(&lfo2Dest);
    osc.lfo2Level.bind(&lfo2Level);
    activateUpperVoices(owner);
    int combinations = 0;
    forEachCombination({{&form, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
                        {&lfo1Dest, {0.0f, 0.5f, 1.0f}},
                        {&lfo2Dest, {0.0f, 0.5f, 1.0f}},
                        {&tune},
                        {&detune},
                        {&pulseWidth},
                        {&lfo1On},
                        {&lfo1Level},
                        {&lfo2On},
                        {&lfo2Level},
                        {&pitchValue},
                        {&lfo1Value, {-1.0f, 1.0f}},
                        {&lfo2Value, {-1.0f, 1.0f}}},
                       [&] {
                           // Idle voices keep their initial pitch but get the LFO values, which
                           // must not make them sound.
                           for (int v = kFirstActive; v < kVoices; ++v) pitch[v] = pitchValue.get();
                           for (int v = 0; v < kVoices; ++v) {
                               lfo1[v] = lfo1Value.get();
                               lfo2[v] = lfo2Value.get();
                           }
                           osc.paramChanged(0, 0.0f);
                           osc.process(88, true);
                           // Amplitude reaches 3 when both LFOs add +1 at level 1.
                           ASSERT_TRUE(checkVoices(osc.out, 88, 3.001f, true)) << combinations;
                           // Continues from the first block without a control step, so held values
                           // and a length that is not a multiple of four are covered.
                           osc.process(61, false);
                           ASSERT_TRUE(checkVoices(osc.out, 61, 3.001f, true)) << combinations;
                           ++combinations;
                       });
    // Knobs listed without values take two positions. Eight of them here make 2^8 = 256, and the
    // two LFO signs make 4: 45 * 1024 = 46080 combinations. The count shows that the sweep ran in
    // full.
    EXPECT_EQ(combinations, 5 * 3 * 3 * 256 * 4);
}

// One module serves the 48 combinations, 2 rates * 6 forms * 2 sync settings * 2 song positions,
// so a combination starts from the phase the previous one left.
TEST(ModuleSweep, Lfo) {
    TestOwner owner;
    MoLfo lfo(&owner);
    Knob rate, form, sync, songPosition;
    lfo.rate.bind(&rate);
    lfo.form.bind(&form);
    lfo.sync.bind(&sync);
    forEachCombination(
        {{&rate},
         {&form, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
         {&sync},
         {&songPosition, {0.0f, 1.0f}}},
        [&] {
            lfo.paramChanged(0, 0.0f);
            // With the songPosition knob at 1 the position counts 0 to 99 and falls back to 0,
            // which restarts a synced cycle; with the knob at 0 it stays put.
            for (int step = 0; step < 600; ++step) {
                // The song position runs forward and jumps back every 100 steps.
                owner.setSongPosition(songPosition.get() * static_cast<float>(step % 100));
                lfo.process(88, true);
                ASSERT_TRUE(std::isfinite(lfo.out[0]));
                ASSERT_LE(std::abs(lfo.out[0]), 1.0f);
                ASSERT_GE(lfo.phase(), 0.0f);
                // The upper bound is strict: a phase of 1 must already have wrapped.
                ASSERT_LT(lfo.phase(), 1.0f);
                for (int v = 1; v < kVoices; ++v) ASSERT_EQ(lfo.out[v], lfo.out[0]);
            }
        });
}

// Runs 12 combinations on one envelope. The last 1000 steps of each have the gate off, so the next
// begins from wherever the release got to.
TEST(ModuleSweep, Envelope) {
    TestOwner owner;
    MoEgAR envelope(&owner);
    VoiceValues gate;
    Knob attack, release, gateValue;
    envelope.gate.bind(&gate);
    envelope.attack.bind(&attack);
    envelope.release.bind(&release);
    activateUpperVoices(owner);
    forEachCombination({{&attack}, {&release}, {&gateValue, {0.0f, 0.007874016f, 1.0f}}}, [&] {
        envelope.paramChanged(0, 0.0f);
        for (int step = 0; step < 6000; ++step) {
            // Gate on for 5000 steps, then off; idle voices get a gate too and must ignore it.
            for (int v = 0; v < kVoices; ++v) gate[v] = step < 5000 ? gateValue.get() : 0.0f;
            envelope.process(88, true);
            for (int v = 0; v < kVoices; ++v) {
                const float level = envelope.level[v];
                ASSERT_TRUE(std::isfinite(level));
                ASSERT_GE(level, 0.0f);
                ASSERT_LE(level, 1.0f);
                // An idle voice must stay at 0 although its gate opens like the others.
                if (v < kFirstActive) {
                    ASSERT_EQ(level, 0.0f);
                }
            }
        }
    });
}

// One filter runs through the sweep; its memories are cleared by a mode change but survive other
// changes, so jumps of cutoff, resonance and pitch hit a filter that still holds signal.
TEST(ModuleSweep, Filter) {
    TestOwner owner;
    MoVcf vcf(&owner);
    VoiceBuffer input;
    VoiceValues pitch, lfo1, lfo2;
    Knob cutoff, resonance, mode, lfo1Level, lfo1On, lfo2Level, lfo2On;
    Knob pitchValue, lfo1Value, lfo2Value;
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
    fillLoud(input);
    activateUpperVoices(owner);
    forEachCombination({{&mode, {0.0f, 0.5f, 1.0f}},
                        {&cutoff},
                        {&resonance},
                        {&lfo1Level},
                        {&lfo1On},
                        {&lfo2Level},
                        {&lfo2On},
                        {&pitchValue},
                        {&lfo1Value, {-1.0f, 1.0f}},
                        {&lfo2Value, {-1.0f, 1.0f}}},
                       [&] {
                           for (int v = 0; v < kVoices; ++v) {
                               // Idle voices get a pitch here too, and loud input, so their
                               // silence rests on the filter and not on missing input.
                               pitch[v] = pitchValue.get();
                               lfo1[v] = lfo1Value.get();
                               lfo2[v] = lfo2Value.get();
                           }
                           vcf.paramChanged(0, 0.0f);
                           for (int block = 0; block < 6; ++block) {
                               // Blocks 0, 2 and 4 recompute the coefficients, the ones between
                               // run on held values. The output limit is 1 without a margin.
                               vcf.process(256, block % 2 == 0);
                               ASSERT_TRUE(checkVoices(vcf.out, 256, 1.0f, true));
                           }
                       });
}

TEST(ModuleSweep, MixerAmplifierAndVoiceSum) {
    TestOwner owner;
    MoMix mix(&owner);
    MoVca vca(&owner);
    MoPolyMix1 sum(&owner);
    VoiceBuffer a, b, c;
    VoiceValues gain;
    Knob level1, level2, level3, gainValue;
    fillLoud(a);
    fillLoud(b);
    fillLoud(c);
    mix.in1.bind(&a);
    mix.in2.bind(&b);
    mix.in3.bind(&c);
    mix.level1.bind(&level1);
    mix.level2.bind(&level2);
    mix.level3.bind(&level3);
    // Chains the three modules buffer to buffer, so they must run in the order mix, vca, sum;
    // another order would read the previous block.
    vca.in.bind(&mix.out);
    vca.gain.bind(&gain);
    sum.in.bind(&vca.out);
    forEachCombination({{&level1}, {&level2}, {&level3}, {&gainValue}}, [&] {
        for (int v = 0; v < kVoices; ++v) gain[v] = gainValue.get();
        for (int n : {1, 88, 256}) {
            // Voice 3 is idle here, unlike with activateUpperVoices: MoMix mixes a whole group
            // once one member is active, so with voice 3 active voices 0 to 2 would carry signal
            // and fail the silence check.
            owner.setActiveVoices({4, 5, 6, 7});  // group 0-3 idle: MoMix writes zeros there
            mix.process(n, true);
            vca.process(n, true);
            sum.process(n, true);
            for (int f = 0; f < n; ++f)
                for (int v = 0; v < 4; ++v) ASSERT_EQ(mix.out.frame(f)[v], 0.0f);
            ASSERT_TRUE(checkVoices(mix.out, n, 1.801f, true));
            ASSERT_TRUE(checkVoices(vca.out, n, 1.801f, true));
            for (int f = 0; f < n; ++f) {
                ASSERT_TRUE(std::isfinite(sum.out.left(f)));
                // Eight voices at the mixer's peak of 0.4 + 0.4 + 1 = 1.8 would sum to 0.5 * 14.4
                // = 7.2; the rest is a margin for rounding.
                ASSERT_LE(std::abs(sum.out.left(f)), 7.21f);
                ASSERT_EQ(sum.out.left(f), sum.out.right(f));
            }
        }
    });
}

}  // namespace
