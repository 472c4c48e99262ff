// The engine's sample-rate bookkeeping and its answers to a host.
#include <gtest/gtest.h>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"

namespace {

// The control period is rate * 256 / 500, truncated, and the sub-block length is that divided by
// 256, truncated and capped at 256. So 127999 Hz gives 65535 and 255, while 192000 Hz gives 98304
// and 256 instead of 384.
TEST(SynthCore, SubBlockLengthFollowsTheSampleRate) {
    struct Case {
        float rate;
        int sampleRateInt, controlPeriod, maxSubBlock;
    };
    const Case cases[] = {
        {44100.0f, 44100, 22579, 88},  // 44100 * 256 / 500 = 22579.2, truncated
        {48000.0f, 48000, 24576, 96},   {96000.0f, 96000, 49152, 192},
        {127999.0f, 127999, 65535, 255}, {128000.0f, 128000, 65536, 256},
        {192000.0f, 192000, 98304, 256}, {44100.4f, 44100, 22579, 88},
        {500.0f, 500, 256, 1},
    };
    Marlune synth(RecordingHost::callback);
    for (const Case& c : cases) {
        synth.setSampleRate(c.rate);
        EXPECT_EQ(synth.getSampleRateInt(), c.sampleRateInt) << c.rate;
        EXPECT_EQ(synth.getControlPeriod(), c.controlPeriod) << c.rate;
        EXPECT_EQ(synth.getMaxSubBlock(), c.maxSubBlock) << c.rate;
        // The rate itself comes back unrounded: 44100.4 stays 44100.4 although the integer rate is
        // 44100.
        EXPECT_EQ(synth.getSampleRate(), c.rate);
    }
}

TEST(SynthCore, UnusableSampleRatesKeepThePreviousRate) {
    Marlune synth(RecordingHost::callback);
    // Uses a rate other than the starting 44100, so that keeping the previous rate can be told
    // from falling back to the initial one.
    synth.setSampleRate(48000.0f);
    for (float rate : {499.4f, 0.0f, -44100.0f, 1e12f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        synth.setSampleRate(rate);
        EXPECT_EQ(synth.getSampleRateInt(), 48000) << rate;
        EXPECT_EQ(synth.getSampleRate(), 48000.0f) << rate;
        EXPECT_EQ(synth.getMaxSubBlock(), 96) << rate;
    }
}

TEST(SynthCore, StartsAt44100HzWithoutAHostCallback) {
    // No setSampleRate call follows, so these values come from construction alone.
    Marlune synth(nullptr);
    EXPECT_EQ(synth.getSampleRateInt(), 44100);
    EXPECT_EQ(synth.getMaxSubBlock(), 88);
    // Without a host the pins and flags stay at the base's values.
    EXPECT_EQ(synth.getAeffect()->flags & effFlagsProgramChunks, 0);
}

}  // namespace
