// The host's tempo, whatever number it is, under both LFOs synced at their fastest division: a
// time:Position's beatsPerMinute reaches the engine as it stands, and every sample stays finite.
// Hosts send it as a float, which holds no 1e300 but every float there is; a double atom brings
// the rest.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/support/HostTempos.h"

namespace {

constexpr int kBlock = 512;
constexpr int kCarrierProgram = 3;  // the dry synthesizer, heard without a modulator
using Messages = std::vector<std::array<unsigned char, 3>>;

const HostTempo kFloatTempos[] = {
    {"Slowest", 1.0},
    {"Fastest", 1000.0},
    {"JustBelowTheSlowest", std::nextafter(1.0f, 0.0f)},
    {"JustAboveTheFastest", std::nextafter(1000.0f, 2000.0f)},
    {"Huge", 1e14f},
    {"LargestFloat", std::numeric_limits<float>::max()},
    {"Tiny", 1e-30f},
    {"SmallestDenormal", std::numeric_limits<float>::denorm_min()},
    {"Zero", 0.0},
    {"Negative", -120.0},
    {"NoNumber", std::numeric_limits<float>::quiet_NaN()},
    {"Infinite", std::numeric_limits<float>::infinity()},
    {"NegativeInfinite", -std::numeric_limits<float>::infinity()},
};

// The carrier program, every LFO parameter at its maximum, eight notes held; each block's
// position rolls at the tempo and names no beat, so no backward jump of the song position
// restarts the LFOs. A parameter change in the third block gives them the tempo.
void expectFiniteUnderSyncedLfos(double bpm, bool asDouble) {
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.loadPreset(kCarrierProgram));
    for (int index = param::Lfo1Form; index <= param::Lfo2Level; ++index)
        rig.control(index) = 1.0f;
    rig.activate();
    Messages chord;
    for (int k = 0; k < 8; ++k)
        chord.push_back({0x90, static_cast<unsigned char>(40 + 5 * k), 100});
    for (int block = 0; block < 200; ++block) {
        if (block == 2) rig.control(param::Cutoff) = 0.6f;
        rig.runAtTempo(kBlock, bpm, asDouble, block == 0 ? chord : Messages{});
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < kBlock; ++f)
                ASSERT_TRUE(std::isfinite(rig.output(c)[f]))
                    << "block " << block << " channel " << c << " frame " << f;
    }
}

class Lv2FloatTempo : public testing::TestWithParam<HostTempo> {};

TEST_P(Lv2FloatTempo, SyncedLfosKeepEverySampleFinite) {
    expectFiniteUnderSyncedLfos(GetParam().bpm, false);
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2FloatTempo, testing::ValuesIn(kFloatTempos), hostTempoName);

class Lv2DoubleTempo : public testing::TestWithParam<HostTempo> {};

TEST_P(Lv2DoubleTempo, SyncedLfosKeepEverySampleFinite) {
    expectFiniteUnderSyncedLfos(GetParam().bpm, true);
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2DoubleTempo, testing::ValuesIn(kHostTempos), hostTempoName);

}  // namespace
