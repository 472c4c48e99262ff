// The module as a host's scanner and its parameter list see it: the exports, the factory's two
// classes, the busses and lag, every parameter with its steps, named positions and texts as the
// VST build shows them, the factory programs, and the MIDI mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ParamChoices.h"
#include "engine/ParamDef.h"
#include "formats/vst3/ClassIds.h"
#include "formats/vst3/Utf16Text.h"
#include "formats/vst3/interfaces/Units.h"
#include "host/HostedPlugin.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/plugin/LoadedPlugin.h"
#include "tests/support/DisplayedValues.h"
#include "tests/support/FirstProgram.h"

using namespace vst3;

namespace {

// The engine's, the program, the MIDI controllers, the voice lamp.
constexpr int32 kListSize = 68 + 1 + 129 + 1;
// This is the id, not the place in the list: the program parameter sits at index 68, right after
// the engine parameters, whose ids 0 to 67 equal their indices.
constexpr ParamID kProgramId = 100;

// Null when loading fails, so callers assert the result before they use it. The instance comes
// back already opened.
std::unique_ptr<HostedPlugin> loadVst() {
    std::unique_ptr<HostedPlugin> vst = loadMarlune();
    if (vst) vst->open();
    return vst;
}

std::string text(const String128 value) {
    return fromUtf16(value);
}

TEST(Vst3Module, ExportsTheFactoryAndTheEntryCallsOnly) {
    std::unique_ptr<Vst3Module> module = loadBuiltModule();
    ASSERT_TRUE(module);
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module->symbol(name), nullptr) << name;
    // Entry points of other plug-in formats and of a program. A module that exported them could be
    // picked up by a scanner as something other than a VST3 module.
    for (const char* name : {"VSTPluginMain", "main", "lv2_descriptor"})
        EXPECT_EQ(module->symbol(name), nullptr) << name;
}

TEST(Vst3Module, TheFactoryListsAnInstrumentAndItsController) {
    std::unique_ptr<Vst3Module> module = loadBuiltModule();
    ASSERT_TRUE(module);
    IPluginFactory& factory = module->factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory.getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tivrel");
    ASSERT_EQ(factory.countClasses(), 2);

    void* second = nullptr;
    // The subcategories, vendor and version of a class are fields of PClassInfo2, which the basic
    // factory interface cannot fill, so the test asks for the second interface as a host would.
    ASSERT_EQ(factory.queryInterface(IPluginFactory2::iid.bytes, &second), kResultOk);
    ComPtr<IPluginFactory2> factory2(static_cast<IPluginFactory2*>(second));
    // The order matters, as the loop below uses the same index for this table and for the factory:
    // the processor is class 0 and the controller class 1.
    const struct {
        Uid cid;
        const char* category;
        const char* subCategories;
    } classes[] = {{kProcessorUid, "Audio Module Class", "Instrument|Synth"},
                   {kControllerUid, "Component Controller Class", ""}};
    for (int32 i = 0; i < 2; ++i) {
        PClassInfo2 described{};
        ASSERT_EQ(factory2->getClassInfo2(i, &described), kResultOk);
        EXPECT_TRUE(sameUid(described.cid, classes[i].cid)) << i;
        EXPECT_STREQ(described.category, classes[i].category);
        EXPECT_STREQ(described.subCategories, classes[i].subCategories);
        EXPECT_STREQ(described.name, "Marlune");
        EXPECT_STREQ(described.vendor, "Tivrel");
        EXPECT_STREQ(described.version, "1.0.0");
        EXPECT_EQ(described.cardinality, PClassInfo::kManyInstances);
    }
    PClassInfo beyond{};
    // With two classes the valid indices are 0 and 1, so 2 is the first that has to be refused.
    EXPECT_NE(factory.getClassInfo(2, &beyond), kResultOk);

    void* made = nullptr;
    // An interface id passed as the class id matches neither class. The factory has to report that
    // and leave the caller's pointer null, so that a host testing only the pointer is not misled.
    EXPECT_EQ(factory.createInstance(IComponent::iid.bytes, IComponent::iid.bytes, &made),
              kNoInterface);
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(module->create<IEditController>(kProcessorUid));  // the component is no controller
    EXPECT_FALSE(module->create<IComponent>(kControllerUid));
}

TEST(Vst3Component, OneMidiInputTheModulatorTheSideChainAndTheOutput) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IComponent& component = rig.component();
    // Hosts feed a main input as VST hosts feed theirs; the side-chain waits to be switched on.
    const struct {
        // Type, direction and index together address a bus. The index counts within one type and
        // direction, which is why the event input, the first audio input and the audio output are
        // all number 0.
        MediaType type;
        BusDirection direction;
        int32 index;
        int32 channels;
        const char* name;
        BusType busType;
        uint32 flags;
    } busses[] = {{kEvent, kInput, 0, 16, "MIDI In", kMain, BusInfo::kDefaultActive},
                  {kAudio, kInput, 0, 2, "Modulator", kMain, BusInfo::kDefaultActive},
                  {kAudio, kInput, 1, 2, "Sidechain", kAux, 0},
                  {kAudio, kOutput, 0, 2, "Output", kMain, BusInfo::kDefaultActive}};
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    for (const auto& expected : busses) {
        SCOPED_TRACE(expected.name);
        BusInfo bus{};
        ASSERT_EQ(component.getBusInfo(expected.type, expected.direction, expected.index, bus),
                  kResultOk);
        EXPECT_EQ(bus.mediaType, expected.type);
        EXPECT_EQ(bus.direction, expected.direction);
        EXPECT_EQ(bus.channelCount, expected.channels);
        EXPECT_EQ(text(bus.name), expected.name);
        EXPECT_EQ(bus.busType, expected.busType);
        EXPECT_EQ(bus.flags, expected.flags);
        // Activation is tried on all four busses, including those already active by default, so
        // switching on a bus twice is expected to succeed.
        EXPECT_EQ(component.activateBus(expected.type, expected.direction, expected.index, 1),
                  kResultOk);
        BusInfo none{};
        // The count itself is the first index past the end: 2 for the audio inputs, 1 for the
        // others.
        EXPECT_NE(component.getBusInfo(expected.type, expected.direction,
                                       component.getBusCount(expected.type, expected.direction),
                                       none),
                  kResultOk);
    }
    // The side-chain can be switched off again. The two calls after it use the first index past
    // the audio inputs and past the audio outputs, and must name the argument as the error.
    EXPECT_EQ(component.activateBus(kAudio, kInput, 1, 0), kResultOk);
    EXPECT_EQ(component.activateBus(kAudio, kInput, 2, 1), kInvalidArgument);
    EXPECT_EQ(component.activateBus(kAudio, kOutput, 1, 1), kInvalidArgument);
    EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);

    IAudioProcessor& audio = rig.audio();
    // Starts at 0, which is not the stereo value, so the comparison below cannot pass on an
    // untouched variable.
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(audio.getBusArrangement(kInput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
    SpeakerArrangement mono = 0x80000, stereo = SpeakerArr::kStereo;
    EXPECT_EQ(audio.setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    // One input arrangement is enough although the component has two audio inputs: a host may
    // leave the side-chain out. If it does describe the side-chain, as in the calls below, that
    // has to be stereo too.
    EXPECT_EQ(audio.setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    SpeakerArrangement both[] = {stereo, stereo}, monoSide[] = {stereo, mono};
    EXPECT_EQ(audio.setBusArrangements(both, 2, &stereo, 1), kResultTrue);
    EXPECT_EQ(audio.setBusArrangements(monoSide, 2, &stereo, 1), kResultFalse);
    // Asked after the mono side-chain was refused: the refusal must not have changed the bus.
    EXPECT_EQ(audio.getBusArrangement(kInput, 1, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
    EXPECT_NE(audio.getBusArrangement(kInput, 2, arrangement), kResultOk);
    EXPECT_EQ(audio.canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(audio.canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(audio.getLatencySamples(), 512u);
}

// Each engine parameter under its VST name, stepped where the engine names or steps its
// positions, shown as the VST build shows it.
TEST(Vst3Parameters, TheEngineParametersAsTheVstBuildNamesAndShowsThem) {
    // The VST build serves as the reference throughout: both sides are given the same values, and
    // names, units and texts are compared with its answers instead of a table copied into the
    // test.
    std::unique_ptr<HostedPlugin> vst = loadVst();
    ASSERT_TRUE(vst);
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    ASSERT_EQ(controller.getParameterCount(), kListSize);
    const std::vector<float> values = displayedValues();
    // Mismatches are gathered over all parameters and values and reported once at the end, since a
    // single formatting error could otherwise fail hundreds of checks.
    std::vector<std::string> drifts;
    for (int32 i = 0; i < 68; ++i) {
        SCOPED_TRACE(vst->paramName(i));
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
        const std::vector<ParamChoice> choices = choiceNames(i);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(text(info.title), vst->paramName(i));
        EXPECT_EQ(text(info.units), vst->paramLabel(i));
        // A step count is one less than the number of positions, so a parameter with three named
        // choices has 2 steps. Without names the engine's own table decides, where 0 means
        // continuous.
        EXPECT_EQ(info.stepCount,
                  choices.empty() ? kParamTable[i].steps : static_cast<int32>(choices.size()) - 1);
        EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, !choices.empty());
        EXPECT_NE(info.flags & ParameterInfo::kCanAutomate, 0);
        EXPECT_EQ(info.unitId, kRootUnitId);

        // Both ends, the middle and two values that fall between steps, so that the choice of
        // position is tested as well as the texts. They are floats because the VST side takes
        // floats, which gives both sides exactly the same number.
        for (const float value : {0.0f, 0.123456f, 0.5f, 0.77f, 1.0f}) {
            String128 shown{};
            ASSERT_EQ(controller.getParamStringByValue(info.id, value, shown), kResultOk);
            vst->setParameter(i, value);
            // Named positions are compared with the choice's label and not with the VST display,
            // so for those the list of choices is the reference.
            const std::string expected =
                choices.empty() ? vst->paramDisplay(i) : choices[choiceAt(choices, value)].label;
            EXPECT_EQ(text(shown), expected) << value;
            // The text read back: the named position, or the number shown (6 decimals).
            ParamValue back = -1;
            ASSERT_EQ(controller.getParamValueByString(info.id, shown, back), kResultOk);
            // The number is compared with what the engine holds, not with the value sent, because
            // a stepped parameter moves it: 0.51 on 48 steps is held as 0.5. The tolerance covers
            // the six decimals shown; a named position has to come back exactly.
            if (choices.empty())
                EXPECT_NEAR(back, vst->getParameter(i), 1e-6);
            else
                EXPECT_EQ(back, choices[choiceAt(choices, value)].value);
        }
        // A stepped value's plain form is its position, read as the engine reads it.
        if (info.stepCount > 0) {
            vst->setParameter(i, 0.7f);
            // With 48 steps 0.7 lies at 33.6. An engine that truncates holds 33/48 = 0.6875, and
            // multiplying by 48 gives position 33 again. The rounding only removes the float error
            // of that product; applied to 0.7 itself it would give 34.
            const double position = choices.empty()
                                        ? std::round(vst->getParameter(i) * info.stepCount)
                                        : static_cast<double>(choiceAt(choices, 0.7f));
            EXPECT_EQ(controller.normalizedParamToPlain(info.id, 0.7), position);
            // Plain 1 is the first position above zero, so it checks the size of one step: 1/48
            // for a parameter with 48 steps.
            EXPECT_DOUBLE_EQ(controller.plainParamToNormalized(info.id, 1.0), 1.0 / info.stepCount);
        } else {
            // A continuous parameter has no separate plain scale, so the value passes through
            // unchanged.
            EXPECT_EQ(controller.normalizedParamToPlain(info.id, 0.7), 0.7);
        }
        // A shown text taken back lands on a value that shows it again, here and in the VST
        // build: no drift in the display's truncated last digit.
        for (const float value : values) {
            // The round trip runs from value to text, back to a value, and to text again. The
            // texts are compared, not the values, since several values can share one text.
            String128 shown{};
            ASSERT_EQ(controller.getParamStringByValue(info.id, value, shown), kResultOk);
            ParamValue back = -1;
            ASSERT_EQ(controller.getParamValueByString(info.id, shown, back), kResultOk)
                << text(shown);
            String128 again{};
            ASSERT_EQ(controller.getParamStringByValue(info.id, back, again), kResultOk);
            std::string result = text(again);
            // The VST build is consulted only once the controller has reproduced its own text. Its
            // display then replaces the result, so the one comparison below catches a drift on
            // either side.
            if (choices.empty() && result == text(shown)) {
                vst->setParameter(i, static_cast<float>(back));
                result = vst->paramDisplay(i);
            }
            if (result != text(shown))
                drifts.push_back(vst->paramName(i) + " " + text(shown) + " -> " + result);
        }
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(drifts.empty()) << drifts.size() << " of " << 68 * values.size()
                                << " texts drift, first " << drifts.front();
}

// A host that resets a parameter, or sets each to its default before playing, must find the
// sound a new instance plays.
TEST(Vst3Parameters, EveryDefaultIsWhatANewInstancePlays) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    for (int32 i = 0; i < 68; ++i) {
        SCOPED_TRACE(kParamTable[i].name);
        ParameterInfo info{};
        ASSERT_EQ(rig.edit().getParameterInfo(i, info), kResultOk);
        // Compared exactly, without a tolerance: a reset has to restore the first program's value
        // itself, not one that merely looks the same when shown.
        EXPECT_EQ(info.defaultNormalizedValue, firstProgramValue(i));
    }
}

TEST(Vst3Parameters, TheControllerHoldsWhatTheHostSets) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    // The cases run in order on one controller, and each is read back straight after it is set.
    // That matters for the program, whose selection also changes the engine parameters set before
    // it.
    const struct {
        ParamID id;
        ParamValue set, held;
    } cases[] = {
        {5, 0.51, 0.5},                            // Osc1Tun: 24.48 of 48 steps truncates to 24
        {37, 0.25, 0.25},                          // Cutoff, continuous
        {37, 3.0, 1.0},                            // clamped
        {37, -1.0, 0.0},  {kProgramId, 0.2, 0.2},  // program 3 of 16, as hosts step the list
        {1057, 0.5, 0.5},                          // MIDI CC 57
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controller.setParamNormalized(c.id, c.set), kResultOk) << c.id;
        // Both sides are narrowed to float, so a double such as 0.2 that was stored as a float
        // still counts as held.
        EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(c.id)),
                        static_cast<float>(c.held))
            << c.id;
    }
    // No parameter has this id. The controller has to refuse it instead of ignoring it with a
    // success.
    EXPECT_NE(controller.setParamNormalized(99999, 0.5), kResultOk);
    EXPECT_TRUE(rig.handler().edits.empty());  // the host's own changes are not sent back
}

TEST(Vst3Programs, TheFactoryProgramsAsAListAndAProgramChangeParameter) {
    std::unique_ptr<HostedPlugin> vst = loadVst();
    ASSERT_TRUE(vst);
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    ParameterInfo program{};
    // Index 68 is the place after the engine parameters; the id checked next is 100.
    ASSERT_EQ(controller.getParameterInfo(68, program), kResultOk);
    EXPECT_EQ(program.id, kProgramId);
    EXPECT_EQ(text(program.title), "Program");
    EXPECT_EQ(program.stepCount, 15);
    // The flags are compared as a whole, so an additional one, such as hidden, fails as well.
    EXPECT_EQ(program.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList |
                                 ParameterInfo::kIsProgramChange);

    ComPtr<IUnitInfo> units = rig.editAs<IUnitInfo>();
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    // A host finds the names by following these links: the parameter's unit id leads to the unit,
    // the unit's programListId to the list, and the list's id to the names. If one link were
    // broken, the program parameter would have no names.
    EXPECT_EQ(unit.id, program.unitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    ASSERT_EQ(list.programCount, 16);  // one more than the parameter's steps, as hosts assume
    for (int32 p = 0; p < 16; ++p) {
        String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, p, name), kResultOk);
        EXPECT_EQ(text(name), vst->programNameIndexed(p));
        String128 shown{};
        controller.getParamStringByValue(kProgramId, p / 15.0, shown);
        // The parameter's text and the list have to agree, as a host may show either. Program p
        // lies at p / 15, so program 3 is 0.2 and program 15 is 1.
        EXPECT_EQ(text(shown), vst->programNameIndexed(p));

        // Selected on the controller, the program's values are the parameters'.
        controller.setParamNormalized(kProgramId, p / 15.0);
        // The VST build selects the same program, and all 68 values are then compared exactly. A
        // program selection thus has to update the controller's own values without any help from
        // the processor.
        vst->setProgram(p);
        for (ParamID i = 0; i < 68; ++i)
            EXPECT_EQ(controller.getParamNormalized(i), vst->getParameter(static_cast<int>(i)))
                << p << " " << i;
    }
    String128 name{};
    // 16 is the first program past the end, and the next call asks for a list id that is not the
    // one listed.
    EXPECT_NE(units->getProgramName(list.id, 16, name), kResultOk);
    EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);
}

TEST(Vst3MidiMapping, EveryControllerAndPitchBendOnEveryChannelToAHiddenParameter) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    ComPtr<IMidiMapping> mapping = rig.editAs<IMidiMapping>();
    ASSERT_TRUE(mapping);
    for (int16 channel = 0; channel < 16; ++channel)
        for (CtrlNumber number = 0; number < 130; ++number) {
            ParamID id = 0;
            // The numbers run from 0 to 129. The 128 MIDI controllers and pitch bend, number 129,
            // are mapped; 128, which VST3 uses for channel aftertouch, is not.
            const bool mapped = number < 128 || number == kPitchBend;
            ASSERT_EQ(mapping->getMidiControllerAssignment(0, channel, number, id) == kResultTrue,
                      mapped)
                << number;
            if (mapped) {
                // The channel plays no part in the id, so controller 7 is 1007 on all sixteen
                // channels. Pitch bend is 1129, and 1128 stays unused.
                EXPECT_EQ(id, 1000u + static_cast<ParamID>(number));
            }
        }
    ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, id), kResultFalse);   // no such bus
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 16, 7, id), kResultFalse);  // no channel
    // Negative numbers need a check of their own, as a test against the upper bound alone would
    // let -1 through.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, -1, id), kResultFalse);

    // Listed, hidden and not automatable: hosts list none of them.
    for (int32 index = 69; index < 69 + 129; ++index) {
        ParameterInfo info{};
        ASSERT_EQ(rig.edit().getParameterInfo(index, info), kResultOk);
        // Equality, not a bit test: the automation flag must be absent too.
        EXPECT_EQ(info.flags, ParameterInfo::kIsHidden);
        // A position in the list, not a VST3 controller number. The list has no gap for the
        // unmapped 128, so pitch bend is number 128 here, at index 197, although its id is 1129.
        const int32 number = index - 69;
        EXPECT_EQ(text(info.title),
                  number < 128 ? "MIDI CC " + std::to_string(number) : "MIDI Pitch Bend");
        // A controller carries 7 bits, 128 values and so 127 steps; pitch bend carries 14 bits,
        // 16384 values and 16383 steps.
        EXPECT_EQ(info.stepCount, number < 128 ? 127 : 16383);
    }
}

}  // namespace
