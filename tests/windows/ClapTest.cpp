// Marlune.clap of the 64-bit build in our own small CLAP host (tests/formats/clap's, loading with
// LoadLibrary): the entry and factory, the parameters and ports an instance shows, and the fixed
// scenarios played through it as a CLAP host plays them, against Marlune.dll's renders.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/clap/abi/AudioPorts.h"
#include "formats/clap/abi/NotePorts.h"
#include "formats/clap/abi/PresetLoad.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/ExpectedAudioPorts.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/SameRender.h"
#include "tests/windows/WineTestOptions.h"

namespace {

// The program's copy of Marlune.clap, as the DLL's tests have theirs: the module writes its
// settings file beside itself when an instance goes, and reads it when one comes. ClapHost keeps
// the module loaded; after the last test it is let go, and then the copy.
std::unique_ptr<PluginCopy> clapCopy;

class ClapCopyRelease : public testing::Environment {
public:
    void TearDown() override {
        if (!clapCopy) return;
        if (const HMODULE module = GetModuleHandleA(clapCopy->binary().string().c_str())) {
            // Its init, made once at the load, stands only when the entry answered.
            if (const clap_plugin_entry_t* entry = clapEntry()) entry->deinit();
            FreeLibrary(module);
        }
        clapCopy.reset();
    }
};

testing::Environment* const release = testing::AddGlobalTestEnvironment(new ClapCopyRelease);

}  // namespace

// The module ClapHost.cpp loads, copied at the first load.
const char* clapModulePath() {
    static const std::string path = [] {
        clapCopy = std::make_unique<PluginCopy>(WineTestOptions::clap());
        return clapCopy->binary().string();
    }();
    return path.c_str();
}

namespace {

TEST(WinClap, TheEntryGivesOneInstrument) {
    ASSERT_FALSE(WineTestOptions::clap().empty()) << "no --clap=PATH given";
    const clap_plugin_entry_t* entry = clapEntry();
    ASSERT_NE(entry, nullptr) << "no clap_entry, or its init failed, in " << clapModulePath();
    EXPECT_EQ(entry->clap_version.major, 1u);
    const clap_plugin_factory_t* factory = clapFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->id, "com.tivrel.marlune");
    EXPECT_STREQ(descriptor->name, "Marlune");
}

TEST(WinClap, ShowsTheEnginesSixtyEightParameters) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->count(rig.instance()), 68u);
}

TEST(WinClap, AStereoModulatorAndSideChainInAStereoOutAndOneNoteInput) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* audio = rig.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->count(rig.instance(), true), 2u);
    EXPECT_EQ(audio->count(rig.instance(), false), 1u);
    for (const ExpectedAudioPort& expected : kExpectedAudioPorts) {
        clap_audio_port_info_t info{};
        ASSERT_TRUE(audio->get(rig.instance(), expected.index, expected.input, &info));
        EXPECT_STREQ(info.name, expected.name);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_EQ(info.flags, expected.flags);
    }
    const auto* notes = rig.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->count(rig.instance(), false), 0u);
    ASSERT_EQ(notes->count(rig.instance(), true), 1u);
    clap_note_port_info_t info{};
    ASSERT_TRUE(notes->get(rig.instance(), 0, true, &info));
    EXPECT_EQ(info.supported_dialects & CLAP_NOTE_DIALECT_CLAP, CLAP_NOTE_DIALECT_CLAP);
    EXPECT_EQ(info.supported_dialects & CLAP_NOTE_DIALECT_MIDI, CLAP_NOTE_DIALECT_MIDI);
}

// The plan as a CLAP host plays it: notes as CLAP notes, everything else as MIDI, the transport
// at each block's start. Empty when a block fails.
std::vector<std::vector<float>> renderWithClap(ClapRig& rig, const RenderPlan& plan,
                                               std::int64_t frames) {
    std::vector<std::vector<float>> out(2);
    InputEvents events;
    const auto inputFrames = static_cast<std::int64_t>(plan.input->channels[0].size());
    std::size_t next = 0;
    for (std::int64_t done = 0; done < frames;) {
        const auto n = static_cast<int>(std::min<std::int64_t>(plan.blockSize, frames - done));
        events.clear();
        for (; next < plan.events.size() && plan.events[next].frame < done + n; ++next) {
            const RenderEvent& event = plan.events[next];
            const auto time = static_cast<std::uint32_t>(event.frame - done);
            const int status = event.bytes[0] & 0xF0, channel = event.bytes[0] & 0x0F;
            const bool on = status == 0x90 && event.bytes[2] != 0;
            if (on || status == 0x80 || status == 0x90)
                events.add(noteEvent(on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF, time,
                                     event.bytes[1], event.bytes[2] / 127.0, channel));
            else
                events.add(midiEvent(time, event.bytes[0], event.bytes[1], event.bytes[2]));
        }
        const double seconds = static_cast<double>(done) / plan.sampleRate;
        const clap_event_transport_t transport =
            transportEvent(0, plan.tempo.bpmAt(seconds), plan.tempo.quarterNotesAt(seconds));
        for (int c = 0; c < 2; ++c) {
            float* channel = rig.input(c);
            std::fill(channel, channel + n, 0.0f);
            for (int f = 0; f < n && done + f < inputFrames; ++f)
                channel[f] = plan.input->channels[static_cast<std::size_t>(c)]
                                                 [static_cast<std::size_t>(done + f)];
        }
        rig.outputEvents().clear();
        if (rig.process(static_cast<std::uint32_t>(n), events, &transport) == CLAP_PROCESS_ERROR)
            return {};
        for (int c = 0; c < 2; ++c)
            out[static_cast<std::size_t>(c)].insert(out[static_cast<std::size_t>(c)].end(),
                                                    rig.output(c), rig.output(c) + n);
        done += n;
    }
    return out;
}

class WinClapRender : public SameRender {};

TEST_P(WinClapRender, IsWhatTheDllRenders) {
    const RenderScenario& scenario = GetParam();
    const InputAudio input = modulatorSignal(scenario.modulator);
    const RenderPlan plan = scenarioPlan(scenario, input);
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    // The program as a CLAP host chooses it: the plug-in's own preset, loaded before activation.
    const auto* presets = rig.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                       nullptr, std::to_string(scenario.program).c_str()));
    ASSERT_TRUE(rig.activate(kScenarioRate, kScenarioBlock));
    expectSameAsDll(renderWithClap(rig, plan, kScenarioFrames));
    EXPECT_EQ(rig.host().threadFaults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WinClapRender, testing::ValuesIn(renderScenarios()),
                         scenarioName);

}  // namespace
