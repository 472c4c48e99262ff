// The 64-bit VST3 bundle in our own small VST3 host (tests/formats/vst3's, loading as Windows hosts
// load): the module's calls, the parameter list and busses an instance shows, and the fixed
// scenarios played through it as a VST3 host plays them, against Marlune.dll's renders.
#include <gtest/gtest.h>

#include <string>

#include "formats/vst3/Utf16Text.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/SameRender.h"
#include "tests/windows/Win32Vst3Module.h"
#include "tests/windows/WineTestOptions.h"

using namespace vst3;

namespace {

constexpr int32 kEngineParameters = 68;
// And the program, the MIDI controllers, the voice lamp's read-only "Voice".
constexpr int32 kListSize = kEngineParameters + 1 + 129 + 1;

// Each test's own copy of the bundle, as the DLL's tests have theirs: the module writes its
// settings file beside itself when an instance goes, and reads it when one comes.
class BundleCopy {
public:
    BundleCopy() : copy(WineTestOptions::vst3()) {}
    std::string module() const { return vst3ModuleIn(copy.binary().string()); }

private:
    PluginCopy copy;
};

TEST(WinVst3, TheBundlesModuleHasTheWindowsCallsOnly) {
    ASSERT_FALSE(WineTestOptions::vst3().empty()) << "no --vst3=BUNDLE given";
    const BundleCopy bundle;
    std::unique_ptr<Vst3Module> module = loadBuiltModule(bundle.module());
    ASSERT_TRUE(module);
    const struct {
        const char* name;
        bool exported;
    } symbols[] = {{"GetPluginFactory", true}, {"InitDll", true},     {"ExitDll", true},
                   {"ModuleEntry", false},     {"ModuleExit", false}, {"VSTPluginMain", false},
                   {"main", false}};
    for (const auto& symbol : symbols)
        EXPECT_EQ(module->symbol(symbol.name) != nullptr, symbol.exported) << symbol.name;
    EXPECT_EQ(module->factory().countClasses(), 2);
}

TEST(WinVst3, ShowsTheEnginesParametersTheProgramTheLampAndHidesTheControllers) {
    const BundleCopy bundle;
    Vst3Rig rig(kScenarioRate, bundle.module());
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    ASSERT_EQ(controller.getParameterCount(), kListSize);
    int32 shown = 0, programs = 0, hidden = 0, outputs = 0;
    for (int32 i = 0; i < kListSize; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk) << i;
        if (info.flags & ParameterInfo::kIsHidden)
            ++hidden;
        else if (info.flags & ParameterInfo::kIsProgramChange)
            ++programs;
        else if (info.flags & ParameterInfo::kIsReadOnly)
            ++outputs;
        else
            ++shown;
    }
    EXPECT_EQ(shown, kEngineParameters);
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(hidden, 129);
    EXPECT_EQ(outputs, 1);
}

TEST(WinVst3, OneMidiInputTheModulatorTheSideChainAndTheOutput) {
    const BundleCopy bundle;
    Vst3Rig rig(kScenarioRate, bundle.module());
    ASSERT_TRUE(rig.ready());
    IComponent& component = rig.component();
    const struct {
        MediaType type;
        BusDirection direction;
        int32 index;
        int32 channels;
        const char* name;
    } busses[] = {{kEvent, kInput, 0, 16, "MIDI In"},
                  {kAudio, kInput, 0, 2, "Modulator"},
                  {kAudio, kInput, 1, 2, "Sidechain"},
                  {kAudio, kOutput, 0, 2, "Output"}};
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    for (const auto& expected : busses) {
        BusInfo bus{};
        ASSERT_EQ(component.getBusInfo(expected.type, expected.direction, expected.index, bus),
                  kResultOk);
        EXPECT_EQ(bus.channelCount, expected.channels);
        EXPECT_EQ(fromUtf16(bus.name), expected.name);
    }
    EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(rig.audio().getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
}

class WinVst3Render : public SameRender {};

TEST_P(WinVst3Render, IsWhatTheDllRenders) {
    const RenderScenario& scenario = GetParam();
    const InputAudio input = modulatorSignal(scenario.modulator);
    const RenderPlan plan = scenarioPlan(scenario, input);
    const BundleCopy bundle;
    Vst3Rig rig(kScenarioRate, bundle.module());
    ASSERT_TRUE(rig.ready());
    // The program as a VST3 host chooses it: its parameter, at the first frame.
    const RenderOptions options{
        kScenarioBlock, true, false, {{0, kProgramParam, scenario.program / 15.0}}};
    expectSameAsDll(rig.render(plan, kScenarioFrames, options));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WinVst3Render, testing::ValuesIn(renderScenarios()),
                         scenarioName);

}  // namespace
