// The host's tempo, whatever number it is, under both LFOs synced at their fastest division: a
// transport event's tempo reaches the engine as it stands, and every sample stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/ParamDef.h"
#include "formats/clap/abi/PresetLoad.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/support/HostTempos.h"

namespace {

constexpr std::uint32_t kBlock = 512;

class ClapHostTempo : public testing::TestWithParam<HostTempo> {};

// The carrier program, every LFO parameter at its maximum, eight notes held; the transport plays
// at the tempo without a beat timeline, so no backward jump of the song position restarts the
// LFOs. A parameter change in the third block gives them the tempo.
TEST_P(ClapHostTempo, SyncedLfosKeepEverySampleFinite) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.activate());
    const auto* presets = rig.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_TRUE(presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                       nullptr, "3"));  // the dry synthesizer
    clap_event_transport_t transport = transportEvent(0, GetParam().bpm, 0.0);
    transport.flags &= ~CLAP_TRANSPORT_HAS_BEATS_TIMELINE;

    InputEvents events;
    for (clap_id param = param::Lfo1Form; param <= param::Lfo2Level; ++param)
        events.add(paramEvent(0, param, 1.0));
    for (int k = 0; k < 8; ++k)
        events.add(noteEvent(CLAP_EVENT_NOTE_ON, static_cast<std::uint32_t>(k), 40 + 5 * k, 0.8));
    for (int block = 0; block < 200; ++block) {
        if (block == 2) events.add(paramEvent(0, param::Cutoff, 0.6));
        ASSERT_EQ(rig.process(kBlock, events, &transport), CLAP_PROCESS_CONTINUE);
        events.clear();
        for (int c = 0; c < 2; ++c)
            for (std::uint32_t f = 0; f < kBlock; ++f)
                ASSERT_TRUE(std::isfinite(rig.output(c)[f]))
                    << "block " << block << " channel " << c << " frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapHostTempo, testing::ValuesIn(kHostTempos), hostTempoName);

}  // namespace
