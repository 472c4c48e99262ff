// The host's tempo, whatever number it is, under both LFOs synced at their fastest division: the
// plug-in binary asks for the time each sub-block and takes the tempo as it stands, and every
// sample stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ParamDef.h"
#include "tests/plugin/LoadedPlugin.h"
#include "tests/support/HostTempos.h"

namespace {

constexpr int kBlock = 512;
constexpr int kCarrierProgram = 3;  // the dry synthesizer, heard without a modulator

class Vst2HostTempo : public testing::TestWithParam<HostTempo> {};

// The carrier program, every LFO parameter at its maximum, eight notes held; the transport plays
// at the tempo with the song position left at the start, so no backward jump restarts the LFOs.
// A parameter change in the third block gives them the tempo.
TEST_P(Vst2HostTempo, SyncedLfosKeepEverySampleFinite) {
    auto plugin = loadMarlune();
    ASSERT_TRUE(plugin);
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(kBlock);
    plugin->setProgram(kCarrierProgram);
    plugin->resume();
    VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.tempo = GetParam().bpm;
    time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    plugin->setTimeInfo(time);
    for (int index = param::Lfo1Form; index <= param::Lfo2Level; ++index)
        plugin->setParameter(index, 1.0f);
    std::vector<VstMidiEvent> chord;
    for (unsigned char k = 0; k < 8; ++k)
        chord.push_back(HostedPlugin::midiEvent(k, 0x90, 40 + 5 * k, 100));
    plugin->sendEvents(chord);

    std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    for (int block = 0; block < 200; ++block) {
        if (block == 2) plugin->setParameter(param::Cutoff, 0.6f);
        plugin->process(inputs, outputs, kBlock);
        for (int f = 0; f < kBlock; ++f) {
            ASSERT_TRUE(std::isfinite(out0[f])) << "block " << block << " frame " << f;
            ASSERT_TRUE(std::isfinite(out1[f])) << "block " << block << " frame " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vst2, Vst2HostTempo, testing::ValuesIn(kHostTempos), hostTempoName);

}  // namespace
