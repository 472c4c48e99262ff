// The reverb: comb gains, the on/off conditions and the stereo spread of the two banks.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/Random15.h"
#include "tests/effects/EffectRig.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;

// 10^((-3 delay / fs) / T) with T = 3.9 RevTime + 0.1 seconds to -60 dB, in double.
float combGainReference(int delay, double rate, float revTime) {
    const double decaySeconds = 3.9 * static_cast<double>(revTime) + 0.1;
    return static_cast<float>(std::pow(10.0, (-3.0 * delay / rate) / decaySeconds));
}

// With "RevStereo" 1 and "RevLevel" 1 an impulse into one bank comes back from comb j alone at
// frame combDelay[j] (the first echoes of a bank are all distinct and below twice the
// shortest), as gain * 0.2 on that bank's side only.
void expectFirstEchoes(EffectRig& rig, int bank, double gainRate, float revTime) {
    const float left = bank == kLeft ? 1.0f : 0.0f;
    const EffectRig::Output out = rig.run(1200, EffectRig::impulse(left, 1.0f - left));
    std::vector<float> expected(out.left.size(), 0.0f);
    expected[0] = 1.0f;  // the dry impulse
    for (int delay : CombReverb::combDelay[bank])
        expected[static_cast<size_t>(delay)] = combGainReference(delay, gainRate, revTime) * 0.2f;
    EXPECT_EQ(bank == kLeft ? out.left : out.right, expected);
    EXPECT_EQ(bank == kLeft ? out.right : out.left, std::vector<float>(out.left.size(), 0.0f));
}

TEST(EffectReverb, CombGainsFollowDecayTimeAndRate) {
    struct Case {
        float rate;
        float revTime;
    };
    const Case cases[] = {{44100.0f, 1.0f}, {44100.0f, 0.2f}, {48000.0f, 0.2f},
                          {96000.0f, 0.05f}, {22050.0f, 0.001f}};
    for (const Case& c : cases) {
        for (int bank : {kLeft, kRight}) {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, RevTime " << c.revTime);
            EffectRig rig(0.0, c.rate);
            rig.set(param::RevTime, c.revTime);
            rig.set(param::RevLevel, 1.0f);
            rig.set(param::RevStereo, 1.0f);
            expectFirstEchoes(rig, bank, c.rate, c.revTime);
        }
    }
}

TEST(EffectReverb, CombGainsAndDelaysMatchHandValues) {
    const std::vector<int> delays[2] = {
        {601, 647, 701, 757, 797, 857, 907, 957, 997, 1049, 1103, 1151},
        {613, 653, 691, 751, 809, 853, 911, 953, 1009, 1051, 1109, 1153},
    };
    struct Case {
        float rate;
        float revTime;
        int bank, delay;
        float gain;  // from python3: 10 ** ((-3 * delay / rate) / (3.9 * revTime + 0.1))
    };
    const Case cases[] = {
        {44100.0f, 1.0f, kLeft, 601, 0.976739883f},  // 4 s to -60 dB
        {44100.0f, 1.0f, kRight, 1153, 0.955853105f},
        {44100.0f, 0.2f, kLeft, 857, 0.858520687f},  // 0.88 s
        {48000.0f, 0.2f, kRight, 751, 0.884426892f},
        {96000.0f, 0.05f, kLeft, 1151, 0.755217493f},  // 0.295 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz bank " << c.bank << " delay " << c.delay);
        EffectRig rig(0.0, c.rate);
        rig.set(param::RevTime, c.revTime);
        rig.set(param::RevLevel, 1.0f);
        rig.set(param::RevStereo, 1.0f);
        const EffectRig::Output out = rig.run(1200, EffectRig::impulse());
        const std::vector<float>& own = c.bank == kLeft ? out.left : out.right;
        EXPECT_FLOAT_EQ(own[static_cast<size_t>(c.delay)], c.gain * 0.2f);
        std::vector<int> echoFrames;
        for (size_t f = 1; f < own.size(); ++f)
            if (own[f] != 0.0f) echoFrames.push_back(static_cast<int>(f));
        EXPECT_EQ(echoFrames, delays[c.bank]);
    }
}

TEST(EffectReverb, SampleRateChangeKeepsTheGainsUntilAParameterChanges) {
    EffectRig untouched;
    untouched.set(param::RevLevel, 1.0f);
    untouched.set(param::RevStereo, 1.0f);
    untouched.owner.setSampleRate(48000);
    expectFirstEchoes(untouched, kLeft, 44100.0, 0.2f);

    EffectRig changed;
    changed.set(param::RevLevel, 1.0f);
    changed.set(param::RevStereo, 1.0f);
    changed.owner.setSampleRate(48000);
    changed.set(param::Mod, 0.3f);  // any parameter, even one no module reads
    expectFirstEchoes(changed, kLeft, 48000.0, 0.2f);
}

TEST(EffectReverb, OffLeavesTheCombsAsTheyWere) {
    struct Case {
        int param;  // set to 0 to switch the reverb off, then back
        float on;
    };
    const Case cases[] = {{param::RevLevel, 1.0f}, {param::RevTime, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        EffectRig rig;
        rig.set(param::RevLevel, 1.0f);
        rig.set(param::RevTime, 0.5f);
        rig.set(param::RevStereo, 1.0f);
        rig.run(300, EffectRig::impulse(1.0f, 0.0f));  // stored, first echo due at frame 601

        rig.set(c.param, 0.0f);
        Random15 noise;
        noise.seed(3);
        std::vector<float> inputs;
        for (int f = 0; f < 2 * 5000; ++f)
            inputs.push_back(static_cast<float>(noise.next()) / 16384.0f - 1.0f);
        const EffectRig::Output off = rig.run(5000, [&](int f, float& l, float& r) {
            l = inputs[static_cast<size_t>(2 * f)];
            r = inputs[static_cast<size_t>(2 * f + 1)];
        });
        for (size_t f = 0; f < off.left.size(); ++f) {
            ASSERT_EQ(off.left[f], inputs[2 * f]) << f;
            ASSERT_EQ(off.right[f], inputs[2 * f + 1]) << f;
        }

        // Back on, the combs continue where they stopped: each first echo comes 300 frames
        // early, and none of the noise went in.
        rig.set(c.param, c.on);
        const EffectRig::Output on = rig.run(900);
        std::vector<float> expected(on.left.size(), 0.0f);
        for (int delay : CombReverb::combDelay[kLeft])
            expected[static_cast<size_t>(delay - 300)] =
                combGainReference(delay, 44100.0, 0.5f) * 0.2f;
        EXPECT_EQ(on.left, expected);
        EXPECT_EQ(on.right, std::vector<float>(on.right.size(), 0.0f));
    }
}

TEST(EffectReverb, StereoSetsTheShareOfEachBank) {
    struct Case {
        float revStereo;
        float ownShare, otherShare;  // 0.5 + RevStereo / 2 and 0.5 - RevStereo / 2
    };
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.0f}, {0.5f, 0.75f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revStereo);
        EffectRig rig;
        rig.set(param::RevLevel, 1.0f);
        rig.set(param::RevStereo, c.revStereo);
        const EffectRig::Output out = rig.run(1200, EffectRig::impulse());
        // Frame 601 holds only the left bank's first comb, frame 613 only the right bank's.
        const float left601 = combGainReference(601, 44100.0, 0.2f);
        const float right613 = combGainReference(613, 44100.0, 0.2f);
        EXPECT_EQ(out.left[601], c.ownShare * left601 * 0.2f);
        EXPECT_EQ(out.right[601], c.otherShare * left601 * 0.2f);
        EXPECT_EQ(out.left[613], c.otherShare * right613 * 0.2f);
        EXPECT_EQ(out.right[613], c.ownShare * right613 * 0.2f);
        if (c.revStereo == 0.0f) {
            EXPECT_EQ(out.left, out.right);  // the mean on both sides
        }
    }
}

}  // namespace
