// The delay inside the engine: the host's tempo, asked before every sub-block, moves the read point
// of what the line already holds.
#include <gtest/gtest.h>

#include <vector>

#include "effects/MoEffect.h"
#include "modules/NumericHelpers.h"
#include "tests/effects/StageRun.h"
#include "tests/engine/TempoHost.h"
#include "rigs/TestSynth.h"

namespace {

TEST(EffectDelay, HostTempoChangeMovesTheReadPointOfTheStoredSignal) {
    TempoHost::tempo = 120.0;
    TestSynth synth(TempoHost::callback);
    std::vector<float> storage(MoEffect::kStorageFloats);
    MoEffect effect(&synth, storage.data());
    effect.in.bind(&synth.rack().hostInput);
    synth.rack().output.bind(&effect.out);
    effect.delayTime.bind(&synth.paramInfo(param::DlyTime));
    effect.delayLevel.bind(&synth.paramInfo(param::DlyLv));
    synth.setParameter(param::DlyTime, 0.7f);  // 1/4: 22050 frames at 120, 11025 at 240 BPM
    synth.setParameter(param::DlyLv, 1.0f);
    synth.setParameter(param::Volume, 0.5f);  // output gains of 0.5 on both sides
    synth.setParameter(param::Pan, 0.5f);

    constexpr int kBlock = 512;
    std::vector<float> left;
    float in0[kBlock] = {}, in1[kBlock] = {}, out0[kBlock], out1[kBlock];
    float* inputs[] = {in0, in1};
    float* outputs[] = {out0, out1};
    in0[0] = in1[0] = 1.0f;
    for (int block = 0; block < 50; ++block) {
        if (block == 20) TempoHost::tempo = 240.0;  // after 10240 frames, the impulse still stored
        synth.processReplacing(inputs, outputs, kBlock);
        in0[0] = in1[0] = 0.0f;
        left.insert(left.end(), out0, out0 + kBlock);
    }
    const float echo = softClip(0.5f);  // a unit sample through gain 0.5 and the soft clip
    EXPECT_EQ(left[0], echo);
    EXPECT_EQ(peaksAfterStart(left, 0.25f), std::vector<int>{11025});
    EXPECT_EQ(left[11025], echo);
}

}  // namespace
