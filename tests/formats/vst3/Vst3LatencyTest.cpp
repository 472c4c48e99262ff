// The lag the processor reports against the lag it has: an impulse on the modulator under a
// held note opens the vocoder for one frame, and the burst of carrier it lets through is centred
// that many samples after the impulse, at every rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/ParamDef.h"
#include "tests/formats/vst3/Vst3Rig.h"

namespace {

// The vocoder starts a 512-sample frame every 256 samples: an impulse at a multiple of 256 lies
// where one frame's window is 1 and the next one's is 0, so that frame alone hears it.
constexpr int kBlock = 256;
constexpr int kImpulseBlock = 64;
constexpr int kBlocks = kImpulseBlock + 16;

// The output of each block, with or without the impulse at the start of block kImpulseBlock.
Channels play(double rate, bool withImpulse, vst3::uint32& reported) {
    Vst3Rig rig(rate);
    if (!rig.ready()) return {};
    reported = rig.audio().getLatencySamples();
    rig.changes().add(param::Follow, 0, 1.0);  // each frame's own envelope, none carried on
    // Only the vocoded signal: no dry carrier or modulator, no echo, chorus or reverb after it.
    for (vst3::ParamID id :
         {param::MixCarVol, param::MixModVol, param::DlyLv, param::ChrsLv, param::RevLevel})
        rig.changes().add(id, 0, 0.0);
    rig.events().add(EventList::noteOn(0, 0, 60, 100 / 127.0f));  // held throughout: the carrier
    rig.context.reset();
    std::vector<float> modulator(kBlock, 0.0f);
    const float* channels[2] = {modulator.data(), modulator.data()};
    Channels out(2);
    for (int block = 0; block < kBlocks; ++block) {
        modulator[0] = withImpulse && block == kImpulseBlock ? 0.25f : 0.0f;
        rig.run(kBlock, channels);
        for (int c = 0; c < 2; ++c)
            out[static_cast<std::size_t>(c)].insert(out[static_cast<std::size_t>(c)].end(),
                                                    rig.output(c), rig.output(c) + kBlock);
    }
    return out;
}

// The frames the impulse changed: the first, and one past the last.
std::pair<std::ptrdiff_t, std::ptrdiff_t> changedFrames(const std::vector<float>& with,
                                                        const std::vector<float>& without) {
    const auto first = std::mismatch(with.begin(), with.end(), without.begin()).first;
    const auto last = std::mismatch(with.rbegin(), with.rend(), without.rbegin()).first;
    return {first - with.begin(), with.rend() - last};
}

class Vst3Latency : public testing::TestWithParam<double> {};

TEST_P(Vst3Latency, IsTheLagOfTheVocodedSignal) {
    vst3::uint32 reported = 0, reportedWithout = 0;
    const Channels burst = play(GetParam(), true, reported);
    const Channels plain = play(GetParam(), false, reportedWithout);
    ASSERT_EQ(burst.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(reported, 512u);  // a frame is 512 samples at any rate
    EXPECT_EQ(reportedWithout, reported);

    // One frame less its two ends, where the windows are 0; its centre, half a sample before the
    // whole frame's, is the impulse's place in it, which comes out one lag after the impulse.
    for (std::size_t c = 0; c < 2; ++c) {
        const auto [begin, end] = changedFrames(burst[c], plain[c]);
        EXPECT_EQ(end - begin, 510);
        const double centre = static_cast<double>(begin + end) / 2.0;
        EXPECT_EQ(centre - kImpulseBlock * kBlock, static_cast<double>(reported)) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3Latency, testing::Values(44100.0, 48000.0, 96000.0),
                         [](const testing::TestParamInfo<double>& test) {
                             return std::to_string(static_cast<int>(test.param)) + "Hz";
                         });

}  // namespace
