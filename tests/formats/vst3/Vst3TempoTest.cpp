// The host's tempo, whatever number it is, under both LFOs synced at their fastest division: the
// process context's tempo reaches the engine as it stands, and every sample stays finite.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ParamDef.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/support/HostTempos.h"

using namespace vst3;

namespace {

constexpr int kBlock = 512;
constexpr int kCarrierProgram = 3;  // the dry synthesizer, heard without a modulator

class Vst3HostTempo : public testing::TestWithParam<HostTempo> {};

// The carrier program, every LFO parameter at its maximum, eight notes held; the context plays
// at the tempo without a musical position, so no backward jump of the song position restarts
// the LFOs. A parameter change in the third block gives them the tempo.
TEST_P(Vst3HostTempo, SyncedLfosKeepEverySampleFinite) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.sampleRate = Vst3Rig::kRate;
    context.tempo = GetParam().bpm;
    rig.context = context;

    rig.changes().add(kProgramParam, 0, kCarrierProgram / 15.0);
    for (ParamID id = param::Lfo1Form; id <= param::Lfo2Level; ++id) rig.changes().add(id, 1, 1.0);
    for (int k = 0; k < 8; ++k) rig.events().add(EventList::noteOn(k, 0, 40 + 5 * k, 0.8f));
    for (int block = 0; block < 200; ++block) {
        if (block == 2) rig.changes().add(param::Cutoff, 0, 0.6);
        ASSERT_EQ(rig.run(kBlock), kResultOk);
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < kBlock; ++f)
                ASSERT_TRUE(std::isfinite(rig.output(c)[f]))
                    << "block " << block << " channel " << c << " frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3HostTempo, testing::ValuesIn(kHostTempos), hostTempoName);

}  // namespace
