// The VST3 build against the VST build on the demo material: the same MIDI at the same frames,
// the same voice, the same tempo and song position, so the same samples; then parameter changes
// at frames inside a block, which must take effect at exactly those frames, as they do when a
// VST host cuts its block there and sets the parameter between the two parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/ParamDef.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/formats/lv2/VoiceRouting.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/formats/vst3/VstReference.h"

namespace {

constexpr float kTolerance = 1e-6f;
constexpr int kAnalog = 1;
constexpr int kWetTone = 6;  // an eighth-note delay: it follows the tempo
constexpr int kFreqMod = 8;  // LFO 1 on the pitch
constexpr std::int64_t kTailFrames = 2 * 44100;
constexpr std::int64_t kBlock = 512;

vst3::ParamValue programValue(int program) {
    return program / 15.0;
}

struct RenderCase {
    const char* name;
    std::optional<double> bpm;  // none: the MIDI file's tempo
    RenderOptions options;
    int sampleRate = 44100;  // the same material at another rate is another sound
};

class SameScene : public testing::TestWithParam<RenderCase> {};

TEST_P(SameScene, RendersWhatTheVstBuildRenders) {
    const RenderCase& scene = GetParam();
    const std::unique_ptr<Scene> demo = demoScene(scene.bpm);
    ASSERT_TRUE(demo);
    demo->plan.sampleRate = scene.sampleRate;
    const std::int64_t frames = demo->plan.contentFrames + kTailFrames;
    const Channels vst = renderWithVstBuild(demo->plan, frames, scene.options);
    ASSERT_EQ(vst.size(), 2u);
    Vst3Rig rig(scene.sampleRate);
    ASSERT_TRUE(rig.ready());
    const Channels vst3 = rig.render(demo->plan, frames, scene.options);
    EXPECT_LE(largestDifference(vst3, vst), kTolerance);
    EXPECT_GT(largestDifference(vst3, Channels(2, std::vector<float>(vst3[0].size()))), 0.01f);
}

// The program, and any settings, as parameter changes at the first frame.
std::vector<TimedChange> playing(int program, std::vector<TimedChange> more = {}) {
    more.insert(more.begin(), {0, kProgramParam, programValue(program)});
    return more;
}

constexpr std::int64_t kInside = 20 * kBlock + 137;

const RenderCase kScenes[] = {
    {"DemoAsTheRenderCommandPlaysIt", std::nullopt, {512, true, false, playing(kAnalog)}},
    {"TempoSyncedDelayInPlace", 97.0, {512, true, true, playing(kWetTone)}},
    {"AtAnotherRate", 97.0, {512, true, false, playing(kWetTone)}, 48000},
    {"TempoSyncedLfoInLongerBlocks",
     97.0,
     {1024, true, false, playing(kFreqMod, {{0, param::Lfo1Sync, 1.0}})}},
    // Cut inside a block, the second part starts at the song position carried forward.
    {"TempoSyncedLfoCutInsideABlock",
     97.0,
     {512, true, false,
      playing(kFreqMod, {{0, param::Lfo1Sync, 1.0}, {kInside, param::Volume, 0.6}})}},
};

INSTANTIATE_TEST_SUITE_P(Vst3, SameScene, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<RenderCase>& test) {
                             return std::string(test.param.name);
                         });

// The voice on the main bus, on the side-chain bus switched on, on both or on neither: the engine
// hears the two buses' sum, as the VST build fed that sum plays it.
class SideChainVoice : public testing::TestWithParam<VoiceRouting> {};

TEST_P(SideChainVoice, IsHeardMixedWithTheMainInput) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const RoutedVoice routed = routeVoice(GetParam(), demo->voice);
    const std::int64_t frames = demo->plan.contentFrames;
    const RenderOptions options{512, true, false, playing(kAnalog)};
    RenderPlan fed = demo->plan;
    fed.input = &routed.heard;
    const Channels vst = renderWithVstBuild(fed, frames, options);

    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_EQ(rig.component().activateBus(vst3::kAudio, vst3::kInput, 1, 1), vst3::kResultOk);
    rig.feedsSideChain = true;
    rig.sideChainVoice = routed.sideChain ? &*routed.sideChain : nullptr;
    RenderPlan played = demo->plan;
    played.input = routed.main ? &*routed.main : nullptr;
    EXPECT_LE(largestDifference(rig.render(played, frames, options), vst), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Vst3, SideChainVoice, testing::ValuesIn(kVoiceRoutings),
                         [](const testing::TestParamInfo<VoiceRouting>& test) {
                             return routingName(test.param);
                         });

// A side-chain bus the host never switched on is not heard, whatever it carries.
TEST(Vst3SideChain, SwitchedOffIsNotHeard) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const std::int64_t frames = demo->plan.contentFrames;
    const RenderOptions options{512, true, false, playing(kAnalog)};
    RenderPlan silent = demo->plan;
    silent.input = nullptr;
    const auto renderWithSideChain = [&](bool switchedOn) {
        Vst3Rig rig;
        EXPECT_TRUE(rig.ready());
        if (switchedOn) rig.component().activateBus(vst3::kAudio, vst3::kInput, 1, 1);
        rig.feedsSideChain = true;
        rig.sideChainVoice = &demo->voice;
        return rig.render(silent, frames, options);
    };
    EXPECT_LE(largestDifference(renderWithSideChain(false),
                                renderWithVstBuild(silent, frames, options)),
              kTolerance);
    EXPECT_GT(largestDifference(renderWithSideChain(true), renderWithSideChain(false)), 0.01f);
}

TEST(Vst3Time, WithoutAContextTheDelayKeepsItsOwnTempo) {
    const std::unique_ptr<Scene> demo = demoScene(97.0);
    ASSERT_TRUE(demo);
    const std::int64_t frames = demo->plan.contentFrames;
    const RenderOptions played{512, true, false, playing(kWetTone)};
    RenderOptions stopped = played;
    stopped.transport = false;
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    const Channels vst3 = rig.render(demo->plan, frames, stopped);
    // The delay's echoes fall at 120 BPM eighths instead of 97 BPM ones: clearly audible.
    EXPECT_GT(largestDifference(vst3, renderWithVstBuild(demo->plan, frames, played)), 0.01f);
    EXPECT_LE(largestDifference(vst3, renderWithVstBuild(demo->plan, frames, stopped)), kTolerance);
}

// Notes of an event bus other than our one, as from a host that took us for an instrument of
// several: they are not played, whatever they say. The same notes on our bus are heard.
TEST(Vst3Events, OfAnotherBusAreNotPlayed) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const std::int64_t frames = 24 * kBlock;
    const RenderOptions options{static_cast<int>(kBlock), false, false, playing(kAnalog)};
    const auto renderWith = [&](std::optional<vst3::int32> bus) {
        Vst3Rig rig;
        EXPECT_TRUE(rig.ready());
        rig.eachBlock = [&rig, bus](std::int64_t start) {
            if (!bus || start != 20 * kBlock) return;
            // The first chord's notes released, and a note of its own.
            std::vector<vst3::Event> notes = {EventList::noteOn(200, 0, 72, 0.9f)};
            for (const int key : {45, 57, 60, 64}) notes.push_back(EventList::noteOff(100, 0, key));
            for (vst3::Event& note : notes) {
                note.busIndex = *bus;
                rig.events().add(note);
            }
        };
        return rig.render(demo->plan, frames, options);
    };
    const Channels plain = renderWith(std::nullopt);
    for (const vst3::int32 otherBus : {1, -1})
        EXPECT_EQ(largestDifference(renderWith(otherBus), plain), 0.0f) << otherBus;
    EXPECT_GT(largestDifference(renderWith(0), plain), 0.01f);
}

// Changes at frames inside blocks of 512, without transport; frame 20 * 512 is where the demo
// sounds. The output stage's volume is heard at its frame; what the carrier changes comes out of
// the vocoder with its next frames; a MIDI message takes effect where the engine's sub-block
// ends, in both builds.
struct ChangeCase {
    const char* name;
    std::vector<TimedChange> changes;
    bool heardAtItsFrame = false;
};

class ChangeAtItsFrame : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeAtItsFrame, IsWhatTheVstBuildPlaysWithTheBlockCutThere) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    // On to the block after the last change's, and past where the demo starts sounding.
    const std::int64_t frames =
        std::max(48 * kBlock, (GetParam().changes.back().frame / kBlock + 2) * kBlock);
    const RenderOptions options{static_cast<int>(kBlock), false, false,
                                playing(kAnalog, GetParam().changes)};
    const Channels vst = renderWithVstBuild(demo->plan, frames, options);
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    const Channels vst3 = rig.render(demo->plan, frames, options);
    ASSERT_EQ(vst3.size(), 2u);
    EXPECT_EQ(largestDifference(vst3, vst), 0.0f);

    if (!GetParam().heardAtItsFrame) return;
    // Up to the first change's frame, the render without the changes; there, not.
    Vst3Rig unchanged;
    ASSERT_TRUE(unchanged.ready());
    const Channels plain = unchanged.render(
        demo->plan, frames, {static_cast<int>(kBlock), false, false, {options.changes[0]}});
    std::int64_t firstDifference = -1;
    for (std::size_t i = 0; i < plain[0].size() && firstDifference < 0; ++i)
        if (plain[0][i] != vst3[0][i] || plain[1][i] != vst3[1][i])
            firstDifference = static_cast<std::int64_t>(i);
    EXPECT_EQ(firstDifference, GetParam().changes.front().frame);
}

constexpr vst3::ParamID kCutoffController = kFirstControllerParam + 57;  // "Cutoff" by default
// The demo's second chord starts two beats in, 960 ticks of 480 a beat at 90 BPM: inside block 114.
constexpr std::int64_t kSecondChord = std::int64_t{960} * 44100 * 60 / (480 * 90);

INSTANTIATE_TEST_SUITE_P(
    Vst3, ChangeAtItsFrame,
    testing::Values(
        ChangeCase{"VolumeInsideABlock", {{kInside, param::Volume, 0.3}}, true},
        ChangeCase{"AtABlocksFirstAndLastFrames",
                   {{20 * kBlock, param::Cutoff, 0.2}, {21 * kBlock - 1, param::Cutoff, 0.9}}},
        ChangeCase{"TwoParametersInOneFrame",
                   {{kInside, param::Cutoff, 0.3}, {kInside, param::Reso, 0.8}}},
        ChangeCase{"SeveralPointsOfOneParameter",
                   {{kInside, param::Volume, 0.2},
                    {kInside + 100, param::Volume, 0.5},
                    {kInside + 300, param::Volume, 0.9}},
                   true},
        ChangeCase{"ASteppedParameter", {{kInside, param::Osc1Tun, 0.77}}},
        ChangeCase{"AProgramChange", {{kInside, kProgramParam, programValue(kWetTone)}}, true},
        // The program first, whatever the order of the queues: the value set with it stands.
        ChangeCase{
            "AProgramAndAValueInOneFrame",
            {{kInside, param::Volume, 0.3}, {kInside, kProgramParam, programValue(kWetTone)}},
            true},
        ChangeCase{"AMappedController", {{kInside, kCutoffController, 40 / 127.0}}},
        ChangeCase{"PitchBend", {{kInside, kPitchBendParam, 0.75}}},
        // Its notes come after the cut, in the part the change starts: one voice plays them all.
        ChangeCase{"MonoOnTheFrameOfAChord", {{kSecondChord, param::Mono, 1.0}}}),
    [](const testing::TestParamInfo<ChangeCase>& test) { return std::string(test.param.name); });

}  // namespace
