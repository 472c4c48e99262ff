// The plug-in as a CLAP host first sees it: the entry, the factory's one descriptor, the ports,
// the 68 parameters with their flags, ranges and texts, the latency and the extensions it offers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/ParamChoices.h"
#include "engine/ParamDef.h"
#include "formats/clap/abi/AudioPorts.h"
#include "formats/clap/abi/Latency.h"
#include "formats/clap/abi/NotePorts.h"
#include "formats/clap/abi/PresetLoad.h"
#include "formats/clap/abi/Render.h"
#include "formats/clap/abi/State.h"
#include "host/HostedPlugin.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/ExpectedAudioPorts.h"
#include "tests/support/DisplayedValues.h"

namespace {

// The expectation here records a failure without leaving the function, because gtest's ASSERT
// macros need a void return. A module that fails to load therefore comes back as null, and callers
// check the result with ASSERT_TRUE before they use it.
std::unique_ptr<HostedPlugin> vstBuild() {
    std::string error;
    auto plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) plugin->open();
    return plugin;
}

// clapEntry() has already called init once when it loaded the module and never undoes it. The two
// inits and two deinits here are balanced on top of that one, so the factory must still be
// answered afterwards for the other tests in the same process.
TEST(ClapEntry, DeclaresAVersionHostsTakeAndSurvivesRepeatedInit) {
    const clap_plugin_entry_t* entry = clapEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->clap_version.major, 1u);
    // Qtractor opens the module again for each instance before closing it.
    EXPECT_TRUE(entry->init(MARLUNE_CLAP_PATH));
    EXPECT_TRUE(entry->init(MARLUNE_CLAP_PATH));
    entry->deinit();
    entry->deinit();
    EXPECT_NE(entry->get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
    // An id the entry does not serve, and a null id, both get null rather than the plug-in
    // factory.
    EXPECT_EQ(entry->get_factory("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

TEST(ClapFactory, DescribesOneInstrumentByTheEnginesOwnNames) {
    const clap_plugin_factory_t* factory = clapFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    // The count is 1, so index 1 is the first one past the end.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    const auto vst = vstBuild();
    ASSERT_TRUE(vst);
    EXPECT_STREQ(descriptor->id, "com.tivrel.marlune");
    EXPECT_STREQ(descriptor->name, "Marlune");
    // The name is held against the VST build as well as the literal, so the two builds cannot come
    // to call themselves differently unnoticed.
    EXPECT_EQ(descriptor->name, vst->effectName());
    EXPECT_EQ(descriptor->vendor, vst->vendorString());
    EXPECT_STREQ(descriptor->version, "1.0.0");
    ASSERT_NE(descriptor->features, nullptr);
    std::vector<std::string> features;
    // The feature list has no count; a null pointer ends it, and the loop relies on that.
    for (const char* const* feature = descriptor->features; *feature; ++feature)
        features.push_back(*feature);
    // Comparing whole vectors checks the order too, and that no further feature is listed.
    EXPECT_EQ(features, (std::vector<std::string>{"instrument", "synthesizer", "stereo"}));
    // No '|': Qtractor's scan cache splits its lines there.
    EXPECT_EQ(std::strchr(descriptor->name, '|'), nullptr);

    ClapHost host;
    EXPECT_EQ(factory->create_plugin(factory, host.record(), "com.other.plugin"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, descriptor->id), nullptr);
    // A copy of a host record with nothing but the version changed, and a valid plug-in id, so the
    // refusal can come from the version alone.
    clap_host_t tooOld = *host.record();
    tooOld.clap_version = {0, 9, 0};
    EXPECT_EQ(factory->create_plugin(factory, &tooOld, descriptor->id), nullptr);
}

TEST(ClapPorts, AStereoModulatorAndSideChainInAStereoOutAndOneNoteInput) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* audio = rig.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->count(rig.instance(), true), 2u);
    EXPECT_EQ(audio->count(rig.instance(), false), 1u);
    // Gathers the input ports' ids to show that they differ. Output ids stay out of it, as CLAP
    // wants ids unique among the ports of one direction, not across both.
    std::set<clap_id> inputIds;
    for (const ExpectedAudioPort& expected : kExpectedAudioPorts) {
        SCOPED_TRACE(expected.name);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(audio->get(rig.instance(), expected.index, expected.input, &info));
        EXPECT_STREQ(info.name, expected.name);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        // No port offers itself for in-place processing, so a host has no input and output pair
        // here to share one buffer.
        EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);
        if (expected.input) EXPECT_TRUE(inputIds.insert(info.id).second) << info.id;
    }
    // Two inputs and one output make 2 and 1 the first indices past the end in their directions.
    clap_audio_port_info_t beyond{};
    EXPECT_FALSE(audio->get(rig.instance(), 2, true, &beyond));
    EXPECT_FALSE(audio->get(rig.instance(), 1, false, &beyond));
    const auto* notes = rig.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->count(rig.instance(), false), 0u);
    ASSERT_EQ(notes->count(rig.instance(), true), 1u);
    clap_note_port_info_t info{};
    ASSERT_TRUE(notes->get(rig.instance(), 0, true, &info));
    EXPECT_EQ(info.supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ(info.preferred_dialect, CLAP_NOTE_DIALECT_CLAP);
}

TEST(ClapExtensions, LatencyRenderAndTheIdsAnswered) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* latency = rig.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(latency->get(rig.instance()), 512u);  // asked before activation, as hosts may
    ASSERT_TRUE(rig.activate(96000.0));
    EXPECT_EQ(latency->get(rig.instance()), 512u);  // a count of samples at every rate

    const auto* render = rig.extension<clap_plugin_render_t>(CLAP_EXT_RENDER);
    ASSERT_NE(render, nullptr);
    // The plug-in must not claim to need real time, or a host could not render it offline; both
    // modes are then accepted.
    EXPECT_FALSE(render->has_hard_realtime_requirement(rig.instance()));
    EXPECT_TRUE(render->set(rig.instance(), CLAP_RENDER_OFFLINE));
    EXPECT_TRUE(render->set(rig.instance(), CLAP_RENDER_REALTIME));
    // 7 is neither of the two render modes, so it must be refused rather than taken as one of
    // them.
    EXPECT_FALSE(render->set(rig.instance(), 7));

    // Pointers are compared: the older and the current preset-load id must lead to the very same
    // table.
    EXPECT_EQ(rig.extension<void>(CLAP_EXT_PRESET_LOAD_COMPAT),
              rig.extension<void>(CLAP_EXT_PRESET_LOAD));
    EXPECT_NE(rig.extension<void>(CLAP_EXT_STATE), nullptr);
    EXPECT_EQ(rig.extension<void>("clap.preset-load.draft/0"), nullptr);  // other functions
    EXPECT_EQ(rig.extension<void>("clap.note-name"), nullptr);
    EXPECT_EQ(rig.extension<void>(nullptr), nullptr);
}

// What each kind of parameter looks like: its flags, its range on the CLAP scale, its default
// there (what a new instance plays: "Mod" is 0 in every program, though its table row says 1),
// and the texts of its first and last values.
struct FaceCase {
    // Serves both as the position given to get_info and as the expected parameter id, since the
    // two are equal in this plug-in.
    int index;
    // Compared as a whole mask, so an extra flag fails as surely as a missing one.
    std::uint32_t flags;
    // The minimum is 0 throughout. For a stepped parameter this is the last position, not their
    // number: 48 for Osc1Tun means 49 positions, from "-24" to "+24".
    double max;
    double defaultValue;
    const char* firstText;
    const char* lastText;
};

constexpr std::uint32_t kAutomatable = CLAP_PARAM_IS_AUTOMATABLE;
constexpr std::uint32_t kStepped = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
// CLAP asks that an enum parameter be stepped too, so this mask builds on the stepped one.
constexpr std::uint32_t kEnum = kStepped | CLAP_PARAM_IS_ENUM;

// Empty, because the test body makes its own rig: each case then reads a fresh instance, whose
// defaults no earlier case has touched.
class ParameterKinds : public testing::TestWithParam<FaceCase> {};

TEST_P(ParameterKinds, FlagsRangeDefaultAndTexts) {
    const FaceCase& face = GetParam();
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    clap_param_info_t info{};
    ASSERT_TRUE(params->get_info(rig.instance(), static_cast<std::uint32_t>(face.index), &info));
    EXPECT_EQ(info.id, static_cast<clap_id>(face.index));
    EXPECT_EQ(info.flags, face.flags);
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, face.max);
    // The default is compared on the CLAP scale. Volume's expected 0.8f is a float widened to
    // double, about 0.800000012, and a plain 0.8 would lie too far from it for this comparison.
    EXPECT_DOUBLE_EQ(info.default_value, face.defaultValue);
    EXPECT_EQ(rig.text(info.id, 0.0), face.firstText);
    EXPECT_EQ(rig.text(info.id, face.max), face.lastText);
}

INSTANTIATE_TEST_SUITE_P(
    Clap, ParameterKinds,
    testing::Values(FaceCase{param::Volume, kAutomatable, 1.0, 0.8f, "0.000000", "1.000000"},
                    FaceCase{param::Mod, kStepped, 5.0, 0.0, "0.000000", "1.000000"},
                    FaceCase{param::BndRng, kStepped, 13.0, 13.0, "0", "12"},
                    FaceCase{param::Osc1Frm, kEnum, 4.0, 2.0, "Rnd", "Saw"},
                    FaceCase{param::Osc1Tun, kStepped, 48.0, 24.0, "-24", "+24"},
                    FaceCase{param::Lfo1Form, kEnum, 5.0, 2.0, "Rnd", "Saw"},
                    FaceCase{param::Lfo1Sync, kEnum, 1.0, 0.0, "Off", "On"},
                    FaceCase{param::Lfo1Freq, kAutomatable, 1.0, 0.5, "0.000000", "1.000000"},
                    FaceCase{param::Lfo1Moddest, kEnum, 2.0, 1.0, "Pitch", "Amp"},
                    FaceCase{param::Bands, kStepped, 15.0, 15.0, "0.000000", "1.000000"},
                    FaceCase{param::DlyTime, kAutomatable, 1.0, 0.0, "1/32", "1/1"},
                    FaceCase{param::MixMonMod, kEnum, 1.0, 0.0, "Off", "On"}),
    [](const testing::TestParamInfo<FaceCase>& face) {
        // Names the case after its parameter. Gtest takes letters, digits and underscores here and
        // wants the names unique, so a second case for the same parameter would clash.
        return std::string(kParamTable[face.param.index].name);
    });

// Walks the parameters once, checking names and flags, then sends values through text and back in
// two ways: over the CLAP positions or a sweep, and over a shared list of values that the VST
// build must show alike.
TEST(ClapParams, AllSixtyEightByTheVstBuildsNamesAndEveryValueTextsBack) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto vst = vstBuild();
    ASSERT_TRUE(vst);
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    ASSERT_EQ(params->count(rig.instance()), 68u);
    const std::vector<float> values = displayedValues();
    // Drifting texts are gathered instead of failing one by one, so a fault in the display gives
    // one message with a total and a first example.
    std::vector<std::string> drifts;
    for (std::uint32_t i = 0; i < 68; ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(rig.instance(), i, &info));
        EXPECT_EQ(info.name, vst->paramName(static_cast<int>(i)));
        EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE) << info.name;
        EXPECT_FALSE(info.flags & CLAP_PARAM_IS_READONLY) << info.name;
        // Stepped exactly where the engine steps or names positions; lists of names exactly
        // for the buttons and switches.
        const ParamDef& row = kParamTable[i];
        // A parameter can have names without being stepped: DlyTime reads "1/32" to "1/1", yet its
        // flags in the cases above are plain automatable. That is why names alone do not decide
        // the flags below.
        const bool named = !choiceNames(static_cast<int>(i)).empty();
        const bool isSwitch =
            row.controlType == 1 || row.controlType == 11 || row.controlType == 12;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, row.steps != 0 || (named && isSwitch))
            << info.name;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_ENUM) != 0, isSwitch) << info.name;
        // Every position, or a sweep of a continuous range, reads back from its text: a name
        // as its position, a number within the display's six decimals, which are truncated
        // from the single-precision value.
        const bool stepped = info.flags & CLAP_PARAM_IS_STEPPED;
        // The loop includes its last point: a stepped maximum of 48 gives 49 positions, and a
        // continuous range gives 101 values from 0.00 to 1.00.
        const int points = stepped ? static_cast<int>(info.max_value) : 100;
        for (int k = 0; k <= points; ++k) {
            const double value = stepped ? k : k / 100.0;
            const std::string text = rig.text(i, value);
            // -1 lies below the range, so a conversion that reports success without writing a
            // result does not pass for a value.
            double back = -1.0;
            ASSERT_TRUE(params->text_to_value(rig.instance(), i, text.c_str(), &back)) << text;
            // Texts are compared here, since many values of a continuous parameter can share one
            // name, and the value read back need not be the one that was shown.
            if (stepped || named) {
                EXPECT_EQ(rig.text(i, back), text) << info.name;
            }
            // Left out for named continuous parameters, whose text does not tell the exact value.
            // Stepped positions must return exactly. Elsewhere the display alone can cost a
            // millionth: 0.29 in single precision is 0.28999999, shown as 0.289999.
            if (!named || stepped) {
                EXPECT_NEAR(back, value, stepped ? 0.0 : 2e-6) << info.name << " " << text;
            }
        }
        // A shown text taken back lands on a value that shows it again, here and in the VST
        // build: no drift in the display's truncated last digit.
        for (const float value : values) {
            // The listed values are on the VST's scale of 0 to 1, and the factor brings them to
            // the CLAP scale: 0.5 becomes position 24 for Osc1Tun, whose maximum is 48.
            const std::string text = rig.text(i, value * info.max_value);
            double back = -1.0;
            ASSERT_TRUE(params->text_to_value(rig.instance(), i, text.c_str(), &back)) << text;
            std::string shown = rig.text(i, back);
            // The VST build is asked once the CLAP text has already matched, and its display then
            // replaces the text compared below. A mismatch on either side thus ends up in the same
            // list.
            if (!named && shown == text) {
                // Undoes the scaling: position 25 of Osc1Tun reaches the VST build as 25/48.
                vst->setParameter(static_cast<int>(i), static_cast<float>(back / info.max_value));
                shown = vst->paramDisplay(static_cast<int>(i));
            }
            if (shown != text)
                drifts.push_back(std::string(info.name) + " " + text + " -> " + shown);
        }
    }
    // The message is evaluated only on failure, that is with at least one drift in the list, so
    // front() never meets an empty vector.
    EXPECT_TRUE(drifts.empty()) << drifts.size() << " of " << 68 * values.size()
                                << " texts drift, first " << drifts.front();
    // With the index out of range, the call must answer before it touches the output pointer,
    // which is null here.
    EXPECT_FALSE(params->get_info(rig.instance(), 68, nullptr));
    clap_param_info_t info{};
    EXPECT_FALSE(params->get_info(rig.instance(), 68, &info));
}

// Typed text is read more freely than the display writes it: letter case, a leading space, a
// missing sign or a missing zero do not matter, while text that names no value is refused.
TEST(ClapParams, TextsTheHostTypes) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    struct Typed {
        int index;
        const char* text;
        bool known;
        double value;
    };
    // Osc1Tun counts from -24, so "+01" and "1" are both position 25 and " -24" is position 0. "7"
    // is held to Volume's maximum of 1. Bands has 15 steps, and 1/15 shows as 0.066666, which must
    // find position 1 again. "nan" is refused although C's number parsers accept it, and 68 is the
    // first id past the end.
    const Typed typed[] = {
        {param::Osc1Frm, "saw", true, 4.0},    {param::Osc1Tun, "+01", true, 25.0},
        {param::Osc1Tun, "1", true, 25.0},     {param::Osc1Tun, " -24", true, 0.0},
        {param::Lfo1Sync, "On", true, 1.0},    {param::DlyTime, "1/8", true, 4.0 / 9.0},
        {param::Volume, "0.5", true, 0.5},     {param::Volume, "7", true, 1.0},
        {param::Bands, "0.066666", true, 1.0}, {param::Osc1Frm, "Square", false, 0.0},
        {param::Volume, "loud", false, 0.0},   {param::Volume, "nan", false, 0.0},
        {param::Volume, "", false, 0.0},       {68, "0.5", false, 0.0},
    };
    for (const Typed& t : typed) {
        double value = -1.0;
        EXPECT_EQ(
            params->text_to_value(rig.instance(), static_cast<clap_id>(t.index), t.text, &value),
            t.known)
            << t.index << " " << t.text;
        // For a refused text the value in the table is a mere filler, and what the call left in
        // the output is not looked at.
        if (t.known) {
            // The tolerance leaves room for a result rounded to single precision, which at 4/9
            // moves it by less than 2e-8.
            EXPECT_NEAR(value, t.value, 1e-7) << t.index << " " << t.text;
        }
    }
    // Three bytes cannot hold a text with six decimals, such as "0.500000" and its terminator. The
    // call must say so rather than pass off a shortened text as complete.
    char small[3] = {};
    EXPECT_FALSE(params->value_to_text(rig.instance(), param::Volume, 0.5, small, sizeof small));
    EXPECT_FALSE(
        params->value_to_text(rig.instance(), param::Volume, std::nan(""), small, sizeof small));
}

// Sends each position of the stepped parameters as a host event and reads it back, through flush
// alone, with no audio processed.
TEST(ClapParams, EveryPositionSetIsThePositionRead) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    InputEvents events;
    for (std::uint32_t i = 0; i < 68; ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(rig.instance(), i, &info));
        // Continuous parameters have no positions to count through.
        if (!(info.flags & CLAP_PARAM_IS_STEPPED)) continue;
        for (int k = 0; k <= static_cast<int>(info.max_value); ++k) {
            // The list is reused, so without this each flush would send all the earlier positions
            // again.
            events.clear();
            // Rounding to the nearest would turn k + 0.99 into the next position. At the top the
            // event even exceeds the range, 48.99 for Osc1Tun, and must still read 48.
            events.add(paramEvent(0, i, k + 0.99));  // a stepped double truncates
            rig.flush(events);
            EXPECT_EQ(rig.value(i), k) << info.name;
        }
    }
}

}  // namespace
