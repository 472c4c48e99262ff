// The LV2 build against the VST build on the same material: the same MIDI at the same frames,
// the same voice, the same tempo and song position, so the same samples.
#include <gtest/gtest.h>

#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/formats/lv2/VoiceRouting.h"

namespace {

constexpr float kTolerance = 1e-6f;
constexpr int kAnalog = 1;
constexpr int kWetTone = 6;  // an eighth-note delay: it follows the tempo

struct RenderCase {
    const char* name;
    int program;
    std::optional<double> bpm;  // none: the MIDI file's tempo
    int lv2Block;
    int positionEvery;
};

class SameScene : public testing::TestWithParam<RenderCase> {};

TEST_P(SameScene, RendersWhatTheVstBuildRenders) {
    const RenderCase& scene = GetParam();
    const std::unique_ptr<Scene> demo = demoScene(scene.bpm);
    ASSERT_TRUE(demo);
    const Channels vst = renderWithVst(demo->plan, scene.program);
    ASSERT_EQ(vst.size(), 2u);
    ASSERT_GT(vst[0].size(), static_cast<std::size_t>(demo->plan.contentFrames));

    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.loadPreset(scene.program));
    rig.activate();
    const Channels lv2 = rig.render(demo->plan, static_cast<std::int64_t>(vst[0].size()),
                                    scene.lv2Block, scene.positionEvery);
    EXPECT_LE(largestDifference(lv2, vst), kTolerance);
}

// A host block of 1024 with a position every 512 frames is cut where the position moves: the
// engine then sees what a VST host's blocks of 512 give it.
INSTANTIATE_TEST_SUITE_P(
    Lv2, SameScene,
    testing::Values(RenderCase{"DemoAsTheRenderCommandPlaysIt", kAnalog, std::nullopt, 512, 512},
                    RenderCase{"TempoSyncedDelayInLongerBlocks", kWetTone, 97.0, 1024, 512}),
    [](const testing::TestParamInfo<RenderCase>& test) { return std::string(test.param.name); });

// The voice on the main ports, on the side-chain's, on both or on neither: the engine hears the
// two pairs' sum, as the VST build fed that sum plays it. Unconnected, the side-chain is not
// read: the renders above leave it so.
class SideChainVoice : public testing::TestWithParam<VoiceRouting> {};

TEST_P(SideChainVoice, IsHeardMixedWithTheMainInput) {
    const std::unique_ptr<RoutedDemo> demo = routedDemo(GetParam(), kAnalog);
    ASSERT_TRUE(demo);
    ASSERT_EQ(demo->vst.size(), 2u);
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.loadPreset(kAnalog));
    rig.connectSideChain(demo->sideChain());
    rig.activate();
    const auto frames = static_cast<std::int64_t>(demo->vst[0].size());
    EXPECT_LE(largestDifference(rig.render(demo->played, frames, 512, 512), demo->vst), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Lv2, SideChainVoice, testing::ValuesIn(kVoiceRoutings),
                         [](const testing::TestParamInfo<VoiceRouting>& test) {
                             return routingName(test.param);
                         });

TEST(Lv2Time, WithoutPositionsTheDelayKeepsItsOwnTempo) {
    const std::unique_ptr<Scene> demo = demoScene(97.0);
    ASSERT_TRUE(demo);
    const Channels vst = renderWithVst(demo->plan, kWetTone);
    ASSERT_EQ(vst.size(), 2u);
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.loadPreset(kWetTone));
    rig.activate();
    const Channels lv2 = rig.render(demo->plan, static_cast<std::int64_t>(vst[0].size()), 512, 0);
    // The delay's echoes fall at 120 BPM eighths instead of 97 BPM ones: clearly audible.
    EXPECT_GT(largestDifference(lv2, vst), 0.01f);
}

}  // namespace
