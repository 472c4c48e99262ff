// The stereo chorus on its own: the held taps, the oscillator's first steps after a restart and
// the two-point taps they move, on both sides of the centre.
#include <gtest/gtest.h>

#include <vector>

#include "effects/StereoChorus.h"
#include "modules/FloatControl.h"
#include "tests/effects/StageRun.h"

namespace {

constexpr float kRampStep = 1.0f / 8192.0f;  // exact in float
// A rate far above the control's range, so that k = 625000 * 1e-7 rounds to exactly 1/16 and the
// oscillator's first steps can be followed by hand.
constexpr float kFastRate = 625000.0f;
constexpr int kFill = 2000;  // frames stored before the restart, more than the 1600-frame tap

class ChorusRig {
public:
    struct Frame {
        float left, right;
    };

    // One frame as a block of its own, the taps at level.
    Frame step(float left, float right) {
        chorus.configure(level);
        chorus.process(&left, &right, 1);
        return {left, right};
    }

    // kFill frames with the oscillator held at its peak; frame f holds sample(f) on both sides.
    template <class Sample>
    void fill(Sample sample) {
        chorus.setRate(0.0f);
        for (int f = 0; f < kFill; ++f) step(sample(f), sample(f));
    }

    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    std::vector<float> lines[2] = {std::vector<float>(StereoChorus::kLineSamples),
                                   std::vector<float>(StereoChorus::kLineSamples)};
    StereoChorus chorus{lines[0].data(), lines[1].data()};
    float level = 0.0f;
};

float ramp(int f) { return static_cast<float>(f) * kRampStep; }

TEST(StereoChorus, AHeldOscillatorTapsAt1400And1600) {
    for (float level : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(level);
        ChorusRig rig;
        rig.chorus.setRate(0.0f);  // k 0 instead of the initial 2e-8: restarts and stands still
        rig.chorus.configure(level);
        const StageOutput out = runFromFirstSample(rig.chorus, 2000, 1.0f, 1.0f);
        for (size_t f = 0; f < out.left.size(); ++f) {
            const float dry = f == 0 ? 1.0f : 0.0f;
            ASSERT_EQ(out.left[f], dry + (f == 1400 ? level : 0.0f)) << f;
            ASSERT_EQ(out.right[f], dry + (f == 1600 ? level : 0.0f)) << f;
        }
    }
}

TEST(StereoChorus, TapsFollowTheOscillatorFromItsPeak) {
    // x += v, v -= x k with k = 1/16 from x = 1, v = 0: x = 1, 15/16, 209/256, ... and m = 100 x;
    // every value down to 19.25... is exact in float. An unchanged rate leaves the oscillator
    // running, a new one restarts it at its peak.
    struct Step {
        float rate;
        double m;
    };
    const Step steps[] = {
        {kFastRate, 100.0},
        {kFastRate, 93.75},
        {kFastRate, 81.640625},
        {kFastRate, 64.4287109375},
        {kFastRate, 43.19000244140625},
        {kFastRate, 19.251918792724609375},
        {kFastRate, -5.8894097805023193},  // past the centre: the taps swap sides
        {0.0f, 100.0},
        {0.0f, 100.0},
    };
    constexpr float kLevel = 0.5f;
    ChorusRig rig;
    rig.fill(ramp);
    rig.level = kLevel;
    int f = kFill;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << f << ", m " << s.m);
        rig.chorus.setRate(s.rate);
        const ChorusRig::Frame out = rig.step(ramp(f), ramp(f));
        // On a ramp the two-point tap reads the ramp exactly 1500 - m (left) and 1500 + m (right)
        // frames back.
        const double left = ramp(f) + kLevel * kRampStep * (f - 1500 + s.m);
        const double right = ramp(f) + kLevel * kRampStep * (f - 1500 - s.m);
        EXPECT_NEAR(out.left, left, 1e-7);
        EXPECT_NEAR(out.right, right, 1e-7);
        ++f;
    }
}

TEST(StereoChorus, ANegativeSweepExtrapolatesFromTheTruncatedTap) {
    // Seven steps after the restart m = -5.889: mi = trunc(m) = -5 and fr = m - mi = -0.889, so
    // each side reads its impulse with the weight 1 - fr = 1.889 (rounding m down to -6 would
    // give 0.111 instead).
    constexpr int kFrame = kFill + 6;
    constexpr int kLeftImpulse = kFrame - 1505;   // a = pos + mi - 1500
    constexpr int kRightImpulse = kFrame - 1495;  // b = pos - 1500 - mi
    const double weight = 1.0 + 0.88940978050231934;
    ChorusRig rig;
    rig.chorus.setRate(0.0f);
    for (int f = 0; f < kFill; ++f)
        rig.step(f == kLeftImpulse ? 1.0f : 0.0f, f == kRightImpulse ? 1.0f : 0.0f);
    rig.chorus.setRate(kFastRate);
    rig.level = 1.0f;
    ChorusRig::Frame out{};
    for (int f = kFill; f <= kFrame; ++f) out = rig.step(0.0f, 0.0f);
    EXPECT_NEAR(out.left, weight, 1e-5);
    EXPECT_NEAR(out.right, weight, 1e-5);
}

}  // namespace
