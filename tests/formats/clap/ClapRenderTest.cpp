// The CLAP build against the VST build on the same material: the demo's MIDI at the same frames
// (as CLAP notes or as MIDI), the same voice, the same tempo and song position, at several block
// sizes; parameter values and program changes at their frames against the VST build given them
// between its calls at the same frames. Within 1e-6, sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/ParamDef.h"
#include "tests/formats/clap/ClapScene.h"
#include "tests/formats/lv2/VoiceRouting.h"

namespace {

constexpr float kTolerance = 1e-6f;
constexpr int kAnalog = 1;
constexpr int kWetTone = 6;  // an eighth-note delay: it follows the tempo

struct RenderCase {
    const char* name;
    int program;
    std::optional<double> bpm;  // none: the MIDI file's tempo
    int block;
    int vstBlock;
    int transportEvery;
    NoteDialect notes;
};

// An active instance on the factory program, as each render starts.
std::unique_ptr<ClapRig> rigOn(int program) {
    auto rig = std::make_unique<ClapRig>();
    EXPECT_TRUE(rig->ready() && loadFactoryPreset(*rig, program) && rig->activate());
    return rig;
}

class SameDemo : public testing::TestWithParam<RenderCase> {};

TEST_P(SameDemo, RendersWhatTheVstBuildRendersInTheSameBlocks) {
    const RenderCase& scene = GetParam();
    const std::unique_ptr<Scene> demo = demoScene(scene.bpm);
    ASSERT_TRUE(demo);
    demo->plan.blockSize = scene.vstBlock;
    const Channels vst = renderWithVst(demo->plan, scene.program);
    ASSERT_EQ(vst.size(), 2u);
    ASSERT_GT(vst[0].size(), static_cast<std::size_t>(demo->plan.contentFrames));

    ClapPlay play;
    play.block = scene.block;
    play.transportEvery = scene.transportEvery;
    play.notes = scene.notes;
    const Channels clap = renderWithClap(*rigOn(scene.program), demo->plan,
                                         static_cast<std::int64_t>(vst[0].size()), play);
    EXPECT_LE(largestDifference(clap, vst), kTolerance);
}

// A block of 1024 with a transport event at its middle is cut there: the engine then sees what a
// VST host's blocks of 512 give it.
INSTANTIATE_TEST_SUITE_P(
    Clap, SameDemo,
    testing::Values(
        RenderCase{"DemoInBlocksOf512", kAnalog, std::nullopt, 512, 512, 0, NoteDialect::Clap},
        RenderCase{"DemoInBlocksOf64", kAnalog, std::nullopt, 64, 64, 0, NoteDialect::Clap},
        RenderCase{"DemoInBlocksOf1000", kAnalog, std::nullopt, 1000, 1000, 0, NoteDialect::Clap},
        RenderCase{"DemoInBlocksOf4096AsMidi", kAnalog, std::nullopt, 4096, 4096, 0,
                   NoteDialect::Midi},
        RenderCase{"TempoSyncedDelayAt97Bpm", kWetTone, 97.0, 512, 512, 0, NoteDialect::Clap},
        RenderCase{"TransportEventsInsideTheBlocks", kWetTone, 97.0, 1024, 512, 512,
                   NoteDialect::Clap}),
    [](const testing::TestParamInfo<RenderCase>& scene) { return std::string(scene.param.name); });

// The voice on the main input, on the side-chain port, on both or on neither: the engine hears
// the two ports' sum, as the VST build fed that sum plays it.
class SideChainVoice : public testing::TestWithParam<VoiceRouting> {};

TEST_P(SideChainVoice, IsHeardMixedWithTheMainInput) {
    const std::unique_ptr<RoutedDemo> demo = routedDemo(GetParam(), kAnalog);
    ASSERT_TRUE(demo);
    ASSERT_EQ(demo->vst.size(), 2u);
    ClapPlay play;
    play.feedsSideChain = true;
    play.sideChainVoice = demo->sideChain();
    const Channels clap = renderWithClap(*rigOn(kAnalog), demo->played,
                                         static_cast<std::int64_t>(demo->vst[0].size()), play);
    EXPECT_LE(largestDifference(clap, demo->vst), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Clap, SideChainVoice, testing::ValuesIn(kVoiceRoutings),
                         [](const testing::TestParamInfo<VoiceRouting>& test) {
                             return routingName(test.param);
                         });

// A host marks a channel constant when all its samples equal the first: one marked constant at
// zero adds nothing and is not read. A host that marks the voice so, its first sample of each
// block zero, is not heard; unmarked, the same voice is.
TEST(ClapSideChain, AChannelMarkedConstantAtZeroIsNotRead) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    InputAudio voice = demo->voice;
    constexpr std::size_t kBlock = 512;
    for (auto& channel : voice.channels)
        for (std::size_t i = 0; i < channel.size(); i += kBlock) channel[i] = 0.0f;
    RenderPlan silent = demo->plan;
    silent.input = nullptr;
    for (const std::uint64_t constants : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(constants);
        InputAudio heard = voice;
        for (std::size_t c = 0; c < 2; ++c)
            if ((constants >> c) & 1u)
                std::fill(heard.channels[c].begin(), heard.channels[c].end(), 0.0f);
        RenderPlan fed = demo->plan;
        fed.input = &heard;
        const Channels vst = renderWithVst(fed, kAnalog);
        ClapPlay play;
        play.feedsSideChain = true;
        play.sideChainVoice = &voice;
        play.sideChainConstants = constants;
        const Channels clap = renderWithClap(*rigOn(kAnalog), silent,
                                             static_cast<std::int64_t>(vst[0].size()), play);
        EXPECT_LE(largestDifference(clap, vst), kTolerance);
    }
}

TEST(ClapTime, WithoutTransportTheDelayKeepsItsOwnTempo) {
    const std::unique_ptr<Scene> demo = demoScene(97.0);
    ASSERT_TRUE(demo);
    const Channels vst = renderWithVst(demo->plan, kWetTone);
    ClapPlay play;
    play.transport = false;
    const Channels clap = renderWithClap(*rigOn(kWetTone), demo->plan,
                                         static_cast<std::int64_t>(vst[0].size()), play);
    // The echoes fall at 120 BPM eighths instead of 97 BPM ones: clearly audible.
    EXPECT_GT(largestDifference(clap, vst), 0.01f);
}

constexpr std::int64_t kChangesFrames = 4 * 44100;

// Inside blocks and on their edges: a knob, a switch by its position, a program change, the
// knob again at the last frame of a block.
const std::vector<Change> kChanges = {
    {700, param::Cutoff, 0.3, 0.3f},           {1024, param::Reso, 0.9, 0.9f},
    {30001, param::Osc1Frm, 3.0, 0.75f},       {44100 + 17, Change::kProgramChange, kWetTone, 0.0f},
    {88200 + 511, param::Cutoff, 0.55, 0.55f}, {100000, param::Osc2Tun, 30.0, 30.0f / 48.0f},
};

TEST(ClapChanges, ValuesAndProgramChangesAtTheirFramesAsTheVstBuildGivesThem) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const Channels vst = renderWithVstChanges(demo->plan, kAnalog, kChangesFrames, kChanges);
    ASSERT_EQ(vst.size(), 2u);

    ClapPlay play;
    play.changes = kChanges;
    const Channels clap = renderWithClap(*rigOn(kAnalog), demo->plan, kChangesFrames, play);
    EXPECT_LE(largestDifference(clap, vst), kTolerance);

    // The changes are heard: without them the render is another.
    const Channels unchanged = renderWithVstChanges(demo->plan, kAnalog, kChangesFrames, {});
    EXPECT_GT(largestDifference(unchanged, vst), 0.01f);
}

TEST(ClapChanges, AMappedControllerMovesItsParameterAndTellsTheHost) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.activate());
    InputEvents events;
    events.add(midiEvent(100, 0xB3, 57, 0));  // Cutoff's controller, on channel 4
    rig.process(256, events);
    EXPECT_EQ(rig.value(param::Cutoff), 0.0);
    ASSERT_EQ(rig.outputEvents().events().size(), 1u);
    const PushedEvent& pushed = rig.outputEvents().events()[0];
    EXPECT_EQ(pushed.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(pushed.param, static_cast<clap_id>(param::Cutoff));
    EXPECT_EQ(pushed.value, 0.0);
    EXPECT_EQ(pushed.flags, CLAP_EVENT_DONT_RECORD);
    // The engine's own automation is no edit of the editor's: nothing waits for a flush.
    EXPECT_EQ(rig.host().flushRequests(), 0);
}

TEST(ClapChanges, AProgramChangeTellsTheHostItsValuesAtItsFrame) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.activate());
    InputEvents events;
    events.add(midiEvent(200, 0xC0, kWetTone, 0));
    events.add(midiEvent(300, 0xC0, 100, 0));  // no such program: nothing changes
    rig.process(512, events);
    const std::vector<PushedEvent>& pushed = rig.outputEvents().events();
    ASSERT_EQ(pushed.size(), 68u);
    EXPECT_TRUE(rig.outputEvents().inTimeOrder());
    for (const PushedEvent& event : pushed) {
        EXPECT_EQ(event.time, 200u);
        EXPECT_EQ(event.value, rig.value(event.param));
    }
    ClapRig wetTone;
    ASSERT_TRUE(wetTone.ready());
    ASSERT_TRUE(loadFactoryPreset(wetTone, kWetTone));
    for (clap_id i = 0; i < 68; ++i) EXPECT_EQ(rig.value(i), wetTone.value(i)) << i;
}

}  // namespace
