// MoLfo against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modules/MoLfo.h"
#include "tests/modules/ModuleTestSupport.h"

namespace {

// Form values of the switch: truncScale(v, 5) gives the index.
constexpr float kRnd = 0.0f, kSin = 0.2f, kTri = 0.4f, kSqr = 0.6f, kRamp = 0.8f, kSaw = 1.0f;

// Drives one free-running Tri LFO by control steps. No voice is made active here, yet the output
// moves: the module writes the same value to the eight voices regardless.
struct Lfo : ::testing::Test {
    TestOwner owner;
    MoLfo lfo{&owner};
    Knob rate{0.5f}, form{kTri}, sync{0.0f};

    Lfo() {
        lfo.rate.bind(&rate);
        lfo.form.bind(&form);
        lfo.sync.bind(&sync);
        // The increment is computed here and not in process, so a test that turns a knob calls
        // this again before stepping.
        lfo.paramChanged(0, 0.0f);
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) lfo.process(88, true);
    }
    void expectAllVoicesEqual() {
        for (int i = 1; i < kVoices; ++i) EXPECT_EQ(lfo.out[i], lfo.out[0]);
    }
};

TEST_F(Lfo, FreeRateHalfIsAPeriodOf9766Steps) {
    // noteFrequency(0.5) = 256 Hz, / 25000 per step: 0.01024 cycle, 97.66 steps, 0.195 s.
    EXPECT_FLOAT_EQ(lfo.phaseIncrement(), 0.01024f);
    EXPECT_NEAR(1.0f / lfo.phaseIncrement(), 97.66f, 0.005f);
    int wraps = 0;
    float last = lfo.phase();
    for (int i = 0; i < 9766; ++i) {
        step();
        // A step is shorter than a cycle, so a falling phase means one wrap. Counted from phase 0,
        // 9765 steps are 99.994 cycles and the hundredth wrap falls in the very last step.
        if (lfo.phase() < last) ++wraps;
        last = lfo.phase();
    }
    EXPECT_EQ(wraps, 100);  // 9766 steps are 100.004 cycles
}

TEST_F(Lfo, FreeRateRange) {
    rate.set(0.0f);
    lfo.paramChanged(0, 0.0f);
    EXPECT_FLOAT_EQ(lfo.phaseIncrement() * 500.0f, 0.16f);  // 8 Hz / 50
    rate.set(1.0f);
    lfo.paramChanged(0, 0.0f);
    // Times 500 control steps a second this reads in Hz. The increment itself is 0.32768, still
    // under half a cycle, so one subtraction is enough to wrap even the half-cycle phase of Rnd.
    EXPECT_FLOAT_EQ(lfo.phaseIncrement() * 500.0f, 163.84f);  // 8192 Hz / 50
}

TEST_F(Lfo, SyncAt120BpmIndex3IsOneCyclePerBeat) {
    sync.set(1.0f);
    rate.set(0.35f);  // truncScale(0.35, 10) = 3
    lfo.paramChanged(0, 0.0f);
    EXPECT_TRUE(lfo.isSynced());
    EXPECT_FLOAT_EQ(lfo.phaseIncrement(), 0.004f);  // beatsPerTick is 0.004 without a host tempo
    int wraps = 0;
    int firstWrap = 0;
    float last = lfo.phase();
    for (int i = 1; i <= 2500; ++i) {
        step();
        if (lfo.phase() < last && ++wraps == 1) firstWrap = i;
        last = lfo.phase();
    }
    EXPECT_NEAR(firstWrap, 250, 1);  // 250 control steps = 0.5 s
    EXPECT_NEAR(wraps, 10, 1);
}

TEST_F(Lfo, SyncDivisionsAndRateOneUsesIndex9) {
    sync.set(1.0f);
    const float cyclesPerBeat[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};
    for (int i = 0; i < 10; ++i) {
        // Aims at the middle of each slot, for example 0.35 for index 3, so that rounding at a
        // slot edge cannot pick a neighbour.
        rate.set((static_cast<float>(i) + 0.5f) / 10.0f);
        lfo.paramChanged(0, 0.0f);
        EXPECT_FLOAT_EQ(lfo.phaseIncrement(), cyclesPerBeat[i] * 0.004f) << i;
    }
    rate.set(1.0f);  // truncScale(1.0, 10) = 10, limited to 9: 8 cycles per beat
    lfo.paramChanged(0, 0.0f);
    EXPECT_FLOAT_EQ(lfo.phaseIncrement(), 0.032f);
}

TEST_F(Lfo, BackwardSongPositionRestartsTheCycle) {
    sync.set(1.0f);
    rate.set(0.35f);
    lfo.paramChanged(0, 0.0f);
    // The position has to be above 0 first, or the later 0 would not be a step backwards. 30 steps
    // of 0.004 bring the phase to 0.12.
    owner.setSongPosition(16.0f);
    step(30);
    EXPECT_GT(lfo.phase(), 0.1f);
    owner.setSongPosition(0.0f);  // transport looped back
    step();
    EXPECT_EQ(lfo.phase(), 0.0f);
    EXPECT_EQ(lfo.out[0], 0.0f);  // Tri at phase 0
    step();
    EXPECT_FLOAT_EQ(lfo.phase(), 0.004f);
    owner.setSongPosition(32.0f);  // forward jumps change nothing
    step();
    EXPECT_FLOAT_EQ(lfo.phase(), 0.008f);
}

TEST_F(Lfo, FreeModeIgnoresTheSongPosition) {
    owner.setSongPosition(16.0f);
    step(10);
    const float before = lfo.phase();
    owner.setSongPosition(0.0f);
    step();
    EXPECT_FLOAT_EQ(lfo.phase(), before + lfo.phaseIncrement());
}

TEST_F(Lfo, ShapesOverOneCycle) {
    sync.set(1.0f);
    rate.set(0.0f);  // 0.001 cycle per step
    struct Expectation {
        float form, phase, value, tolerance;
    };
    // Tri 0 -> -1 at 1/4 -> +1 at 3/4; Sqr -1 in (0.001, 0.499), +1 in (0.501, 0.999); Ramp rises
    // and Saw falls linearly; Sin clips to +-1 around the quarter points.
    const Expectation expectations[] = {
        {kTri, 0.25f, -1.0f, 0.01f}, {kTri, 0.75f, 1.0f, 0.01f}, {kTri, 0.5f, 0.0f, 0.01f},
        {kSqr, 0.1f, -1.0f, 0.0f},   {kSqr, 0.6f, 1.0f, 0.0f},   {kRamp, 0.25f, -0.5f, 0.01f},
        {kSaw, 0.25f, 0.5f, 0.01f},  {kSin, 0.25f, -1.0f, 0.0f}, {kSin, 0.75f, 1.0f, 0.0f},
        {kSin, 0.5f, 0.0f, 0.01f},
    };
    for (const Expectation& e : expectations) {
        form.set(e.form);
        lfo.paramChanged(0, 0.0f);
        step();  // the output follows the new form from the next step on
        // Steps of 0.001 pass within about 0.0005 of the target, inside the 0.0006 window. The
        // phase carries over from the previous case, so the search may wrap; 2000 steps are two
        // cycles.
        for (int i = 0; i < 2000 && std::abs(lfo.phase() - e.phase) > 0.0006f; ++i) step();
        ASSERT_NEAR(lfo.phase(), e.phase, 0.0006f);
        EXPECT_NEAR(lfo.out[0], e.value, e.tolerance) << e.form << " " << e.phase;
        expectAllVoicesEqual();
    }
}

TEST_F(Lfo, SinSitsAtItsPeaksForAbout36PercentOfTheCycle) {
    form.set(kSin);
    sync.set(1.0f);
    rate.set(0.0f);
    lfo.paramChanged(0, 0.0f);
    int clipped = 0;
    for (int i = 0; i < 1000; ++i) {
        step();
        if (std::abs(lfo.out[0]) == 1.0f) ++clipped;
    }
    EXPECT_NEAR(clipped / 1000.0, 0.36, 0.02);
}

TEST_F(Lfo, RndChangesEveryHalfCycleAndOnlyThen) {
    form.set(kRnd);
    lfo.paramChanged(0, 0.0f);
    // A copy taken before the first step, so it replays the numbers the module is about to draw
    // without using them up.
    Random15 generator = owner.randomGenerator();
    float phase = lfo.phase();
    float held = 0.0f;
    int changes = 0;
    for (int i = 0; i < 2000; ++i) {
        step();
        phase += lfo.phaseIncrement();
        // Rnd wraps at half a cycle, so the phase stays below 0.5 and each wrap draws a new value.
        if (phase >= 0.5f) {
            phase -= 0.5f;
            // Two draws make 16 bits: 15 from the first and the top bit of the second. The results
            // 0 to 65535 map to -1 to 32767/32768; the order of the draws matters.
            const std::int32_t high = generator.next();
            const std::int32_t low = generator.next() >> 14;
            held = static_cast<float>((high << 1) | low) / 32768.0f - 1.0f;
            ++changes;
        }
        ASSERT_EQ(lfo.out[0], held) << i;
        expectAllVoicesEqual();
        EXPECT_EQ(lfo.phase(), phase);
        EXPECT_GE(held, -1.0f);
        EXPECT_LE(held, 32767.0f / 32768.0f);
        EXPECT_EQ(held * 32768.0f, std::trunc(held * 32768.0f));
    }
    EXPECT_EQ(changes, 40);  // 2000 steps of 0.01024 cycle: 20.48 cycles
}

TEST_F(Lfo, RndCoversSixteenBits) {
    form.set(kRnd);
    rate.set(1.0f);  // 0.32768 cycle a step: a new value in most steps
    lfo.paramChanged(0, 0.0f);
    bool odd = false, even = false, high = false, low = false;
    for (int i = 0; i < 4000; ++i) {
        step();
        // Undoes the scaling to get the 16-bit number back. Odd and even results show that the
        // extra low bit is used; values from 49152 up and below 16384 show that the top and bottom
        // quarters are reached.
        const std::int32_t r = static_cast<std::int32_t>((lfo.out[0] + 1.0f) * 32768.0f);
        (r & 1 ? odd : even) = true;
        if (r >= 49152) high = true;
        if (r < 16384) low = true;
    }
    EXPECT_TRUE(odd && even && high && low);
}

TEST_F(Lfo, FormSwitchKeepsThePhase) {
    step(37);
    const float before = lfo.phase();
    form.set(kSaw);
    lfo.paramChanged(0, 0.0f);
    EXPECT_EQ(lfo.phase(), before);
    EXPECT_EQ(lfo.waveform(), MoLfo::Saw);
    step();
    EXPECT_FLOAT_EQ(lfo.phase(), before + lfo.phaseIncrement());
    // For a phase between 0 and 1 this reduces to phase - 0.5, so Saw is 1 - 2 * phase: at step 38
    // the phase is 0.38912 and the output 0.22176.
    const float b = std::min(2.0f - lfo.phase(), std::max(-lfo.phase(), lfo.phase())) - 0.5f;
    EXPECT_FLOAT_EQ(lfo.out[0], b * -2.0f);
}

TEST_F(Lfo, NothingHappensWithoutAControlTick) {
    step(5);
    const float before = lfo.phase();
    const float value = lfo.out[3];
    lfo.process(88, false);
    EXPECT_EQ(lfo.phase(), before);
    EXPECT_EQ(lfo.out[3], value);
}

}  // namespace
