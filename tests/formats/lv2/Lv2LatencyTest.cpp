// The latency port against the lag it reports: an impulse on the modulator under a held note
// opens the vocoder for one frame, and the burst of carrier it lets through is centred that many
// samples after the impulse, at every rate.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/formats/lv2/Lv2Rig.h"

namespace {

// The vocoder starts a 512-sample frame every 256 samples from the first. An impulse at a
// multiple of 256 lies at the centre of one frame, where its window is 1, and at the start of the
// next, where it is 0: that one frame alone hears it, and comes out centred its lag later.
constexpr std::int64_t kImpulseFrame = 64 * 256;
constexpr std::int64_t kFrames = kImpulseFrame + 4096;
constexpr float kImpulse = 0.25f;

Channels play(double rate, bool withImpulse, float& reportedLatency) {
    InputAudio modulator;
    for (auto& channel : modulator.channels) {
        channel.assign(static_cast<std::size_t>(kFrames), 0.0f);
        if (withImpulse) channel[static_cast<std::size_t>(kImpulseFrame)] = kImpulse;
    }
    RenderPlan plan;
    plan.sampleRate = static_cast<int>(rate);
    plan.input = &modulator;
    plan.events.push_back({0, {0x90, 60, 100}});  // held throughout: the carrier

    Lv2Rig rig(rate);
    if (!rig.ready()) return {};
    rig.control(param::Follow) = 1.0f;  // each frame's own envelope: none carried into the next
    // Only the vocoded signal: no dry carrier or modulator, no echo, chorus or reverb after it.
    for (int index : {param::MixCarVol, param::MixModVol, param::DlyLv, param::ChrsLv,
                      param::RevLevel})
        rig.control(index) = 0.0f;
    rig.activate();
    Channels out = rig.render(plan, kFrames, 512, 0);
    reportedLatency = rig.latency();
    return out;
}

class Lv2Latency : public testing::TestWithParam<double> {};

TEST_P(Lv2Latency, ReportsTheLagOfTheVocodedSignal) {
    const double rate = GetParam();
    float reported = 0.0f, reportedWithout = 0.0f;
    const Channels burst = play(rate, true, reported);
    const Channels plain = play(rate, false, reportedWithout);
    ASSERT_EQ(burst.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(reported, 512.0f);  // a frame is 512 samples at any rate
    EXPECT_EQ(reportedWithout, reported);

    // The burst: where the impulse changed the output.
    std::int64_t first = -1, last = -1;
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < burst[c].size(); ++i)
            if (burst[c][i] != plain[c][i]) {
                const auto at = static_cast<std::int64_t>(i);
                if (first < 0 || at < first) first = at;
                last = std::max(last, at);
            }
    // One frame came out: 512 samples less its two ends, where the windows are 0 (the first, and
    // the last once overlap-added). Its centre lies half a sample before that of the whole frame,
    // the impulse's place in it, which comes out one lag after the impulse.
    EXPECT_EQ(last - first + 1, 510);
    const double lag = static_cast<double>(first + last + 1) / 2.0 - kImpulseFrame;
    EXPECT_EQ(lag, reported) << "at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2Latency, testing::Values(44100.0, 48000.0, 96000.0),
                         [](const testing::TestParamInfo<double>& test) {
                             return std::to_string(static_cast<int>(test.param)) + "Hz";
                         });

}  // namespace
