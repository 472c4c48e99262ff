// The chorus: the oscillator and its restarts, the opposite taps, and its level.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/Random15.h"
#include "tests/effects/EffectRig.h"

namespace {

constexpr float kRampStep = 1.0f / 8192.0f;  // exact in float, so the ramp carries no rounding

// The float oscillator stays within 0.007 samples of its double-precision solution over a
// period; running it one step out of phase moves it by 0.015 or more.
constexpr double kSweepTolerance = 0.01;

// Frames after the last 1600 of silence: from then on both taps read the ramp.
constexpr int kSettled = 1601;

// With the same ramp on both channels the taps read the ramp 1500 - m and 1500 + m frames
// back, so the difference of the outputs is 2 m ramp steps.
std::vector<double> sweepFromRamp(const EffectRig::Output& out) {
    std::vector<double> m(out.left.size());
    for (size_t f = 0; f < m.size(); ++f)
        m[f] = (static_cast<double>(out.left[f]) - out.right[f]) / (2.0 * kRampStep);
    return m;
}

EffectRig::Source ramp(int offset) {
    return [offset](int f, float& l, float& r) {
        l = r = static_cast<float>(offset + f) * kRampStep;
    };
}

// The oscillator x += v, v -= x k from x = 1, v = 0: x_n = cos(w (n - 0.5)) / cos(w / 2) with
// cos w = 1 - k / 2, n = 1 at the first frame after the restart (x_1 = 1, x_2 = 1 - k).
double oscillator(double k, int framesSinceRestart) {
    const double w = std::acos(1.0 - k / 2.0);
    return std::cos(w * (framesSinceRestart - 0.5)) / std::cos(w / 2.0);
}

TEST(EffectChorus, ZeroRateHoldsTheTapsAt1400And1600) {
    EffectRig rig;
    rig.set(param::ChrsRat, 0.0f);
    rig.set(param::ChrsLv, 1.0f);
    // The first call's control tick finds 0 instead of the initial 2e-8: restart at the peak.
    const EffectRig::Output out = rig.run(2000, EffectRig::impulse());
    for (size_t f = 0; f < out.left.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(out.left[f], f == 0 || f == 1400 ? 1.0f : 0.0f);
        EXPECT_EQ(out.right[f], f == 0 || f == 1600 ? 1.0f : 0.0f);
    }
}

TEST(EffectChorus, TapsSweepOppositeWaysAtTheRate) {
    struct Case {
        float rate;
        double hz;  // sqrt(rate * 1e-7) radians per sample, times 44100 / 2 pi
    };
    const Case cases[] = {{1.0f, 2.219}, {0.5f, 1.569}, {0.1f, 0.702}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EffectRig rig;
        rig.set(param::ChrsRat, c.rate);
        rig.set(param::ChrsLv, 1.0f);
        const double k = static_cast<double>(c.rate * 1e-7f);
        const int frames = static_cast<int>(44100.0 / c.hz);  // one period
        const std::vector<double> m = sweepFromRamp(rig.run(frames, ramp(0)));
        for (int f = kSettled; f < frames; ++f)
            ASSERT_NEAR(m[static_cast<size_t>(f)], 100.0 * oscillator(k, f + 1), kSweepTolerance)
                << f;
        // The first zero crossing, a quarter period after the peak.
        int crossing = kSettled;
        while (m[static_cast<size_t>(crossing)] > 0.0) ++crossing;
        EXPECT_NEAR(44100.0 / (4.0 * crossing), c.hz, c.hz * 0.01);
    }
}

TEST(EffectChorus, OnlyATickWithANewRateRestartsTheOscillator) {
    struct Case {
        bool tick;
        bool restarted;
    };
    const Case cases[] = {{true, true}, {false, false}};
    constexpr int kBefore = 3000;
    constexpr int kAfter = 8000;
    const double oldK = static_cast<double>(1.0f * 1e-7f);
    const double newK = static_cast<double>(0.5f * 1e-7f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EffectRig rig;
        rig.set(param::ChrsRat, 1.0f);
        rig.set(param::ChrsLv, 1.0f);
        rig.run(kBefore, ramp(0));
        rig.set(param::ChrsRat, 0.5f);
        const std::vector<double> m = sweepFromRamp(rig.run(kAfter, ramp(kBefore), c.tick));
        for (int f = 0; f < kAfter; ++f) {
            const double expected = 100.0 * (c.restarted ? oscillator(newK, f + 1)
                                                         : oscillator(oldK, kBefore + f + 1));
            ASSERT_NEAR(m[static_cast<size_t>(f)], expected, kSweepTolerance) << f;
        }
    }
}

TEST(EffectChorus, TapsUseTheTwoPointFormulaOnBothSidesOfTheCentre) {
    EffectRig rig;
    rig.set(param::ChrsRat, 1.0f);
    rig.set(param::ChrsLv, 1.0f);
    constexpr int kSpacing = 1009;  // more than the 200-frame sweep: one impulse per tap window
    constexpr int kFrames = 20000;  // a little over one period
    const auto isImpulse = [](int f) { return f % kSpacing == 0; };
    const EffectRig::Output out = rig.run(kFrames, [&](int f, float& l, float& r) {
        if (isImpulse(f)) l = r = 1.0f;
    });
    const double k = static_cast<double>(1.0f * 1e-7f);
    int negativeFrames = 0;
    for (int f = kSettled; f < kFrames; ++f) {
        const double m = 100.0 * oscillator(k, f + 1);
        if (std::fabs(m - std::round(m)) < 0.02) continue;  // where trunc(m) is uncertain
        const int mi = static_cast<int>(m);  // toward zero, so fr < 0 for negative m
        const double fr = m - mi;
        const int a = f + mi - 1500;
        const int b = f - 1500 - mi;
        const double left = isImpulse(a) + (isImpulse(a + 1) - isImpulse(a)) * fr;
        const double right = isImpulse(b) + (isImpulse(b - 1) - isImpulse(b)) * fr;
        const double dry = isImpulse(f) ? 1.0 : 0.0;
        ASSERT_NEAR(out.left[static_cast<size_t>(f)], dry + left, 0.01) << f;
        ASSERT_NEAR(out.right[static_cast<size_t>(f)], dry + right, 0.01) << f;
        if (m < 0 && left != 0.0) ++negativeFrames;
    }
    EXPECT_GT(negativeFrames, 10);
}

TEST(EffectChorus, ZeroLevelLeavesTheDelayOutputUnchanged) {
    // At full scale and at a level where the 1e-12 added to each write shows in the result.
    for (float scale : {1.0f, 1.0f / 65536.0f}) {
        SCOPED_TRACE(scale);
        EffectRig rig;
        rig.set(param::ChrsRat, 1.0f);
        rig.set(param::DlyFbk, 0.6f);
        rig.set(param::DlyLv, 0.7f);
        constexpr int kLength = 2756;
        constexpr int kFrames = 10000;
        std::vector<float> inputs[2];
        Random15 noise;
        noise.seed(7);
        for (auto& channel : inputs)
            for (int f = 0; f < kFrames; ++f)
                channel.push_back((static_cast<float>(noise.next()) / 16384.0f - 1.0f) * scale);
        const EffectRig::Output out = rig.run(kFrames, [&](int f, float& l, float& r) {
            l = inputs[0][static_cast<size_t>(f)];
            r = inputs[1][static_cast<size_t>(f)];
        });

        // The delay stage alone: line[n] = line[n - D] fb + in + 1e-12, y = line[n - D] lv + in.
        const float feedback = 0.6f * 0.9f;
        for (int c = 0; c < 2; ++c) {
            const std::vector<float>& y = c == 0 ? out.left : out.right;
            std::vector<float> line;
            for (int f = 0; f < kFrames; ++f) {
                const float delayed = f >= kLength ? line[static_cast<size_t>(f - kLength)] : 0.0f;
                const float in = inputs[c][static_cast<size_t>(f)];
                line.push_back(delayed * feedback + in + 1e-12f);
                ASSERT_EQ(y[static_cast<size_t>(f)], delayed * 0.7f + in) << c << " " << f;
            }
        }
    }
}

}  // namespace
