// The instance's state and the factory presets: the program chunk saved with the session brings
// back the same sound in a fresh instance, and each preset is its factory program.
#include <gtest/gtest.h>

#include <string>

#include "host/HostedPlugin.h"
#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/formats/lv2/Scene.h"

namespace {

constexpr int kCutoff = 37;
constexpr int kWetTone = 6;
constexpr std::int64_t kFrames = 3 * 44100;

Channels renderDemo(Lv2Rig& rig, const Scene& demo) {
    rig.activate();
    return rig.render(demo.plan, kFrames, 512, 512);
}

TEST(Lv2State, TheProgramChunkAloneRestoresTheSoundInAFreshInstance) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    Lv2Rig saved;
    ASSERT_TRUE(saved.ready());
    ASSERT_TRUE(saved.loadPreset(kWetTone));
    saved.control(kCutoff) = 0.3f;  // an edit of the preset: only the state knows it
    const Channels original = renderDemo(saved, *demo);
    LilvState* state = saved.save();
    ASSERT_NE(state, nullptr);

    // The ports of the fresh instance stay at their defaults: the chunk must carry everything.
    Lv2Rig restored;
    ASSERT_TRUE(restored.ready());
    restored.restore(state, false);
    const Channels again = renderDemo(restored, *demo);
    lilv_state_free(state);
    EXPECT_EQ(largestDifference(again, original), 0.0f);

    Lv2Rig fresh;
    ASSERT_TRUE(fresh.ready());
    EXPECT_GT(largestDifference(renderDemo(fresh, *demo), original), 0.01f);
}

TEST(Lv2State, TheSavedStateCarriesTheProgramChunk) {
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    LilvState* state = rig.save();
    ASSERT_NE(state, nullptr);
    const std::string turtle = rig.stateText(state);
    lilv_state_free(state);
    // The chunk as base64: its ID word '7915' stored little-endian, then "Volume=", in
    // base64 "NTE5N1ZvbHVtZT0".
    EXPECT_NE(turtle.find("<urn:marlune:instrument#programChunk> \"\"\"NTE5N1ZvbHVtZT0"),
              std::string::npos)
        << turtle;
    EXPECT_NE(turtle.find("\"\"\"^^xsd:base64Binary"), std::string::npos) << turtle;
}

// Sessions and presets name the ports by symbol: a state saved before the side-chain came, with
// only the ports there were then, sets the same ports as it always did.
TEST(Lv2State, AStateSavedBeforeTheSideChainSetsItsPorts) {
    const std::string saved =
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "<urn:test:state>\n"
        "    a pset:Preset ;\n"
        "    lv2:appliesTo <urn:marlune:instrument> ;\n"
        "    lv2:port [ lv2:symbol \"Cutoff\" ; pset:value 0.25 ] ,\n"
        "        [ lv2:symbol \"Volume\" ; pset:value 0.75 ] .\n";
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    LilvState* state = rig.stateOf(saved);
    ASSERT_NE(state, nullptr);
    rig.restore(state, true);
    lilv_state_free(state);
    EXPECT_EQ(rig.control(kCutoff), 0.25f);
    EXPECT_EQ(rig.control(param::Volume), 0.75f);
}

TEST(Lv2Presets, EachPresetIsItsFactoryProgram) {
    std::string error;
    std::unique_ptr<HostedPlugin> vst = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    ASSERT_TRUE(vst) << error;
    vst->open();
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    for (int program = 0; program < 16; ++program) {
        SCOPED_TRACE("program " + std::to_string(program));
        ASSERT_TRUE(rig.loadPreset(program));
        vst->setProgram(program);
        for (int i = 0; i < kParamCount; ++i) EXPECT_EQ(rig.control(i), vst->getParameter(i)) << i;
    }
}

TEST(Lv2Presets, APresetChangesTheSound) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    Lv2Rig plain;
    ASSERT_TRUE(plain.ready());
    Lv2Rig wet;
    ASSERT_TRUE(wet.ready());
    ASSERT_TRUE(wet.loadPreset(kWetTone));
    EXPECT_GT(largestDifference(renderDemo(plain, *demo), renderDemo(wet, *demo)), 0.01f);
}

}  // namespace
