// The host's tempo as the engine takes it: from 1 to 1000 quarter notes a minute it times the
// LFOs and the delay; anything else, a runaway number as much as no number, counts as no time
// information. Both LFOs synced at their fastest division under such a tempo leave the sound
// finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Marlune.h"
#include "rigs/VoiceChainSynth.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSongPosition = 6.5;

// At 44100 Hz: tempo / 30000 beats a control step, trunc(44100 * 240 / tempo) samples a whole
// note and the host's song position.
struct Timing {
    float beatsPerTick;
    std::int32_t samplesPerWholeNote;
    float songPosition;
};
// No time information: 120 BPM as without a host, and song position 0.
constexpr Timing kWithoutTempo{0.004f, 88200, 0.0f};

struct TempoCase {
    const char* name;
    double tempo;
    Timing timing;
    bool taken = false;
};

const TempoCase kTempos[] = {
    {"Slowest", 1.0, {1.0f / 30000.0f, 10584000, 6.5f}, true},
    {"Sane", 147.0, {0.0049f, 72000, 6.5f}, true},
    {"Fastest", 1000.0, {1.0f / 30.0f, 10584, 6.5f}, true},
    {"JustBelowTheSlowest", std::nextafter(1.0, 0.0), kWithoutTempo},
    {"JustAboveTheFastest", std::nextafter(1000.0, kInfinity), kWithoutTempo},
    {"Huge", 1e14, kWithoutTempo},
    {"NearlyTheLargestDouble", 1e300, kWithoutTempo},
    {"Tiny", 1e-300, kWithoutTempo},
    {"SmallestDenormal", std::numeric_limits<double>::denorm_min(), kWithoutTempo},
    {"Zero", 0.0, kWithoutTempo},
    {"Negative", -120.0, kWithoutTempo},
    {"NoNumber", kNaN, kWithoutTempo},
    {"Infinite", kInfinity, kWithoutTempo},
    {"NegativeInfinite", -kInfinity, kWithoutTempo},
};

void PrintTo(const TempoCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<TempoCase>& info) { return info.param.name; }

class HostTempo : public testing::TestWithParam<TempoCase> {};

// A sane tempo first, so that a rejected one shows it does not keep the last good tempo either.
TEST_P(HostTempo, TimesTheEngineOnlyWithinTheRange) {
    TimedHost::reset(90.0, 2.0);
    TestSynth synth(TimedHost::callback);
    synth.render(88);
    ASSERT_FLOAT_EQ(synth.getBeatsPerTick(), 0.003f);
    TimedHost::reset(GetParam().tempo, kSongPosition);
    synth.render(88);
    const Timing& expected = GetParam().timing;
    EXPECT_FLOAT_EQ(synth.getBeatsPerTick(), expected.beatsPerTick);
    EXPECT_EQ(synth.getSamplesPerWholeNote(), expected.samplesPerWholeNote);
    EXPECT_EQ(synth.getSongPosition(), expected.songPosition);
}

INSTANTIATE_TEST_SUITE_P(Engine, HostTempo, testing::ValuesIn(kTempos), caseName);

// The tempo a host gives again after another one, after none or at a new rate: each block is
// timed by what it was told, never by what an earlier block worked out.
struct TempoStep {
    double tempo;  // NaN: the host gives no time information
    float sampleRate;
    std::int32_t samplesPerWholeNote;  // trunc(rate * 240 / tempo), or 2 s without a tempo
    float beatsPerTick;                // tempo / 30000
};

TEST(HostTempoSequence, EachBlockTakesTheTempoAndRateItIsGiven) {
    const TempoStep steps[] = {
        {90.0, 44100.0f, 117600, 0.003f},       {90.0, 44100.0f, 117600, 0.003f},
        {147.0, 44100.0f, 72000, 0.0049f},      {90.0, 44100.0f, 117600, 0.003f},
        {kNaN, 44100.0f, 88200, 0.004f},        {90.0, 44100.0f, 117600, 0.003f},
        {90.0, 48000.0f, 128000, 0.003f},       {90.0, 44100.0f, 117600, 0.003f},
        {kNaN, 48000.0f, 96000, 0.004f},        {90.0, 48000.0f, 128000, 0.003f},
    };
    TimedHost::reset(90.0, 2.0);
    TestSynth synth(TimedHost::callback);
    int index = 0;
    for (const TempoStep& step : steps) {
        TimedHost::hasTime = !std::isnan(step.tempo);
        TimedHost::time.tempo = step.tempo;
        TimedHost::time.ppqPos = index;
        synth.setSampleRate(step.sampleRate);
        synth.render(88);
        EXPECT_EQ(synth.getSamplesPerWholeNote(), step.samplesPerWholeNote) << "step " << index;
        EXPECT_FLOAT_EQ(synth.getBeatsPerTick(), step.beatsPerTick) << "step " << index;
        EXPECT_EQ(synth.getSongPosition(), TimedHost::hasTime ? index : 0.0f) << "step " << index;
        ++index;
    }
}

// The instrument on its carrier program, every LFO parameter at its maximum (both synced at 8
// cycles a beat, routed to all oscillators and the filter at full level), eight notes held under
// a playing transport at this tempo, or without time information; a parameter change in the
// third block gives the LFOs the tempo. Both channels of 200 blocks, one after the other.
std::vector<float> renderSyncedLfos(bool timeInfo, double tempo) {
    constexpr int kBlock = 512;
    constexpr int kCarrierProgram = 3;  // the dry synthesizer, heard without a modulator
    TimedHost::reset(tempo, 0.0);
    TimedHost::time.flags |= kVstTransportPlaying;
    TimedHost::hasTime = timeInfo;
    Marlune synth(TimedHost::callback);
    synth.setSampleRate(44100.0f);
    synth.setBlockSize(kBlock);
    synth.setProgram(kCarrierProgram);
    synth.resume();
    for (int index = param::Lfo1Form; index <= param::Lfo2Level; ++index)
        synth.setParameter(index, 1.0f);
    std::vector<VstMidiEvent> chord;
    for (int k = 0; k < 8; ++k) chord.push_back(midi(k, 0x90, 40 + 5 * k, 100));
    VstEventList events(chord);
    synth.processEvents(events.list());

    std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock), rendered;
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    for (int block = 0; block < 200; ++block) {
        if (block == 2) synth.setParameter(param::Cutoff, 0.6f);
        synth.processReplacing(inputs, outputs, kBlock);
        TimedHost::time.ppqPos += kBlock * tempo / 60.0 / 44100.0;
        rendered.insert(rendered.end(), out0.begin(), out0.end());
        rendered.insert(rendered.end(), out1.begin(), out1.end());
    }
    return rendered;
}

class SyncedLfosAtAHostTempo : public testing::TestWithParam<TempoCase> {};

// Every sample finite; a tempo the engine does not take sounds exactly as no time information.
TEST_P(SyncedLfosAtAHostTempo, StayFiniteAndOutsideTheRangeSoundAsWithoutTime) {
    const std::vector<float> rendered = renderSyncedLfos(true, GetParam().tempo);
    for (std::size_t i = 0; i < rendered.size(); ++i)
        ASSERT_TRUE(std::isfinite(rendered[i])) << "sample " << i;
    if (!GetParam().taken) {
        EXPECT_TRUE(rendered == renderSyncedLfos(false, 0.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, SyncedLfosAtAHostTempo, testing::ValuesIn(kTempos), caseName);

}  // namespace

// A host that counts its time-information requests.
struct CountingHost {
    static inline int asks = 0;

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt) {
        if (opcode == audioMasterGetTime) ++asks;
        return TimedHost::callback(effect, opcode, index, value, ptr, opt);
    }
};

// The host's time is per call: a call longer than a control step, cut into several sub-blocks,
// asks for it once, as a call of one frame does.
TEST(HostTime, IsAskedOnceAProcessCallWhateverItsLength) {
    constexpr int kLongest = 4096;
    TimedHost::reset(90.0, 1.0);
    Marlune synth(CountingHost::callback);
    synth.resume();
    std::vector<float> in0(kLongest), in1(kLongest), out0(kLongest), out1(kLongest);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    for (const int frames : {1, 88, 89, 200, kLongest}) {
        CountingHost::asks = 0;
        synth.processReplacing(inputs, outputs, frames);
        EXPECT_EQ(CountingHost::asks, 1) << "a call of " << frames << " frames";
    }
}
