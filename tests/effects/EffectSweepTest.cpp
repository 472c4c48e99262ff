// The whole module: transparent with every level at 0, finite at every extreme of its inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/Random15.h"
#include "tests/effects/EffectRig.h"

namespace {

// The position in this array is the bit number in the sweep below, so a parameter added here also
// needs the two 8s there raised.
constexpr int kEffectParams[] = {param::DlyTime, param::DlyFbk, param::DlyLv,     param::ChrsRat,
                                 param::ChrsLv,  param::RevTime, param::RevStereo, param::RevLevel};

EffectRig::Source noiseSource(std::uint32_t seed) {
    // Copies of the returned function share this generator, so a later run continues the sequence
    // instead of repeating it.
    auto noise = std::make_shared<Random15>();
    noise->seed(seed);
    return [noise](int, float& l, float& r) {
        // A draw of 16384 gives 0 and a draw of 0 gives -1.
        l = static_cast<float>(noise->next()) / 16384.0f - 1.0f;
        r = static_cast<float>(noise->next()) / 16384.0f - 1.0f;
    };
}

TEST(EffectModule, AllLevelsZeroPassTheInputSampleForSample) {
    struct Case {
        float dlyTime, dlyFbk, chrsRat, revTime, revStereo;
        int callFrames;
    };
    // The three levels stay at the 0 the rig starts with. At 88 frames a call, the run ends in a
    // short call of 24.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 256},
        {1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 88},
        {0.3f, 0.9f, 0.3f, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callFrames);
        EffectRig rig;
        rig.set(param::DlyTime, c.dlyTime);
        rig.set(param::DlyFbk, c.dlyFbk);
        rig.set(param::ChrsRat, c.chrsRat);
        rig.set(param::RevTime, c.revTime);
        rig.set(param::RevStereo, c.revStereo);
        std::vector<float> inputs;
        const EffectRig::Source noise = noiseSource(11);
        // The rig asks for each frame once and in order, so frame f lands at 2f (left) and 2f + 1
        // (right).
        const EffectRig::Output out = rig.run(20000, [&](int f, float& l, float& r) {
            noise(f, l, r);
            inputs.push_back(l);
            inputs.push_back(r);
        }, true, c.callFrames);
        for (size_t f = 0; f < out.left.size(); ++f) {
            ASSERT_EQ(out.left[f], inputs[2 * f]) << f;
            ASSERT_EQ(out.right[f], inputs[2 * f + 1]) << f;
        }
    }
}

TEST(EffectModule, EveryExtremeGivesFiniteOutput) {
    for (float rate : {500.0f, 44100.0f, 8388607.0f}) {
        SCOPED_TRACE(rate);
        // Without a tempo the whole note is twice the rate: 1000 samples at the lowest, 16777214
        // at the highest, which wraps to a delay of 1048574.
        EffectRig rig(0.0, rate);
        const EffectRig::Source noise = noiseSource(5);
        // One rig serves all combinations, so each starts with the lines filled by those before.
        // Combination 5 (bits 0 and 2) sets DlyTime and DlyLv to 1.
        for (int combo = 0; combo < 1 << 8; ++combo) {
            for (int p = 0; p < 8; ++p) rig.set(kEffectParams[p], (combo >> p) & 1 ? 1.0f : 0.0f);
            // The ticked run comes first, so a changed chorus rate is taken up before the run
            // without ticks.
            for (bool tick : {true, false}) {
                const EffectRig::Output out = rig.run(300, noise, tick, 88);
                for (size_t f = 0; f < out.left.size(); ++f) {
                    ASSERT_TRUE(std::isfinite(out.left[f])) << combo << " " << f;
                    ASSERT_TRUE(std::isfinite(out.right[f])) << combo << " " << f;
                }
            }
        }
        // Unbound, the input reads silence.
        rig.effect->in.bind(nullptr);
        // The last combination left every parameter at 1, so stored sound still feeds back here.
        const EffectRig::Output out = rig.run(1000);
        for (size_t f = 0; f < out.left.size(); ++f)
            ASSERT_TRUE(std::isfinite(out.left[f]) && std::isfinite(out.right[f])) << f;
    }
}

}  // namespace
