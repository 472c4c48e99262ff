// What a host reads of the bundle through lilv: an instrument with the modulator's inputs, two
// outputs, MIDI and time input, a side-chain after them all, one control per parameter of the
// kind its editor control is with its positions named, a latency output, the voice lamp's
// output, the window and the sixteen factory presets.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ParamChoices.h"
#include "formats/lv2/Lv2Uris.h"
#include "formats/lv2/PortLayout.h"
#include "host/HostedPlugin.h"
#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/support/FirstProgram.h"

namespace {

// Reads the bundle's description back through lilv and holds it against values written out here,
// the parameter table and, for the defaults, a loaded VST build. Small helpers turn a port index
// and a URI into one answer, such as a class, a property, the scale points or the step count, and
// free what lilv allocated for it; the tests are built on them. Ports 0 to 67 are the parameters
// in the table's order, 68 to 76 the signals. The window and preset tests load further resources
// into the lilv world before they query it.
constexpr const char* kLv2 = "http://lv2plug.in/ns/lv2core#";

// Owns one lilv node and frees it at the end of its scope. Copying is deleted because two owners
// would free the same node twice. Wrap only nodes the caller has to free: those lilv lends, such
// as a port's symbol, must stay out of it.
class Node {
public:
    explicit Node(LilvNode* made) : node(made) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    const LilvNode* get() const { return node; }

private:
    LilvNode* node;
};

// Returned as a temporary, so no copy is needed. In a call like uriNode(x).get() the node lives
// until the whole expression ends, long enough for the lilv call it is passed to, but the pointer
// must not be kept beyond that.
Node uriNode(const std::string& uri) {
    return Node(lilv_new_uri(bundleWorld(), uri.c_str()));
}

// The port belongs to the plugin and is not freed here. lilv gives null for an index the plugin
// does not have, so the port count is worth checking first.
const LilvPort* port(std::uint32_t index) {
    return lilv_plugin_get_port_by_index(bundlePlugin(), index);
}

// classUri is the full URI; callers put kLv2 in front of a short class name.
bool portIs(std::uint32_t index, const std::string& classUri) {
    return lilv_port_is_a(bundlePlugin(), port(index), uriNode(classUri).get());
}

bool portHasProperty(std::uint32_t index, const std::string& propertyUri) {
    return lilv_port_has_property(bundlePlugin(), port(index), uriNode(propertyUri).get());
}

using Points = std::vector<std::pair<float, std::string>>;

// The port's scale points by value.
Points scalePoints(std::uint32_t index) {
    // Stays empty for a port without scale points, which callers take as "not a choice".
    Points found;
    LilvScalePoints* points = lilv_port_get_scale_points(bundlePlugin(), port(index));
    LILV_FOREACH(scale_points, i, points) {
        const LilvScalePoint* point = lilv_scale_points_get(points, i);
        // The label is copied into a string here, since the nodes go away with the collection
        // freed below.
        found.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                           lilv_node_as_string(lilv_scale_point_get_label(point)));
    }
    lilv_scale_points_free(points);
    // lilv promises no order for the points. Sorted by value, they can be compared as a whole with
    // lists written in rising order.
    std::sort(found.begin(), found.end());
    return found;
}

// The port's number of steps, or 0 when the description gives none. More than one value also
// yields 0, so a doubled entry fails a case that expects steps.
int rangeSteps(std::uint32_t index) {
    LilvNodes* steps =
        lilv_port_get_value(bundlePlugin(), port(index), uriNode(LV2_PORT_PROPS__rangeSteps).get());
    const int count =
        steps && lilv_nodes_size(steps) == 1 ? lilv_node_as_int(lilv_nodes_get_first(steps)) : 0;
    lilv_nodes_free(steps);
    return count;
}

// Checks the plugin's name and class, then each signal port after the parameters by its fixed
// index.
TEST(Lv2Description, IsAnInstrumentWithModulatorInputsOutputsAnEventInputASideChainAndALamp) {
    const LilvPlugin* plugin = bundlePlugin();
    ASSERT_NE(plugin, nullptr);
    // lilv makes this node for the caller, so Node frees it; the symbols read below are only lent.
    Node name(lilv_plugin_get_name(plugin));
    EXPECT_STREQ(lilv_node_as_string(name.get()), "Marlune");
    EXPECT_TRUE(lilv_world_ask(bundleWorld(), lilv_plugin_get_uri(plugin),
                               uriNode("http://www.w3.org/1999/02/22-rdf-syntax-ns#type").get(),
                               uriNode(std::string(kLv2) + "InstrumentPlugin").get()));
    // 68 parameters and the 9 signals listed below: 68 + 9 = 77. A port added at the end changes
    // this count, lv2port::kCount permitting, and needs a row of its own.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 77u);
    // Sessions and presets name ports by symbol, hosts' caches by index: both stay as they were,
    // the side-chain comes after every earlier port and the voice lamp after it.
    const struct {
        std::uint32_t index;
        const char* symbol;
        const char* direction;
        // A class name of the LV2 core, or a full URI for a class defined elsewhere.
        const char* type;
        bool sideChain;
    } signals[] = {
        {68, "modulator_left", "InputPort", "AudioPort", false},
        {69, "modulator_right", "InputPort", "AudioPort", false},
        {70, "output_left", "OutputPort", "AudioPort", false},
        {71, "output_right", "OutputPort", "AudioPort", false},
        {72, "events", "InputPort", LV2_ATOM__AtomPort, false},
        {73, "latency", "OutputPort", "ControlPort", false},
        {74, "sidechain_left", "InputPort", "AudioPort", true},
        {75, "sidechain_right", "InputPort", "AudioPort", true},
        {76, "voice_lamp", "OutputPort", "ControlPort", false},
    };
    for (const auto& expected : signals) {
        SCOPED_TRACE(expected.symbol);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port(expected.index))),
                     expected.symbol);
        EXPECT_TRUE(portIs(expected.index, std::string(kLv2) + expected.direction));
        const std::string type = expected.type;
        // A colon marks a full URI: "AudioPort" has none and gets the core prefix, while the atom
        // port's URI is used as it stands.
        EXPECT_TRUE(portIs(expected.index, type.find(':') == std::string::npos
                                               ? std::string(kLv2) + type
                                               : type));
        EXPECT_EQ(portHasProperty(expected.index, std::string(kLv2) + "isSideChain"),
                  expected.sideChain);
        // Only the side-chain may be left unconnected. The check works both ways: a modulator or
        // output port marked optional fails as well.
        EXPECT_EQ(portHasProperty(expected.index, std::string(kLv2) + "connectionOptional"),
                  expected.sideChain);
    }
    // One event port serves both the notes and the host's tempo and position, so it has to declare
    // support for each.
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(72), uriNode(LV2_MIDI__MidiEvent).get()));
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(72), uriNode(LV2_TIME__Position).get()));
}

// Ties each port to its row in the parameter table: same index, same name, range 0 to 1 and the
// first program's value as default.
TEST(Lv2Description, EveryParameterIsAControlFromZeroToOneAtTheFirstProgramsValue) {
    // lilv writes one float for every port of the plugin, signals included, so these need room for
    // all ports and not just the 68 parameters.
    std::vector<float> minimum(lv2port::kCount), maximum(lv2port::kCount),
        standard(lv2port::kCount);
    lilv_plugin_get_port_ranges_float(bundlePlugin(), minimum.data(), maximum.data(),
                                      standard.data());
    std::set<std::string> symbols;
    for (std::uint32_t i = 0; i < 68; ++i) {
        SCOPED_TRACE(kParamTable[i].name);
        EXPECT_TRUE(portIs(i, std::string(kLv2) + "ControlPort"));
        EXPECT_TRUE(portIs(i, std::string(kLv2) + "InputPort"));
        const std::string symbol =
            lilv_node_as_string(lilv_port_get_symbol(bundlePlugin(), port(i)));
        EXPECT_EQ(symbol, kParamTable[i].name);  // every name is a valid symbol already
        // Equal symbols collapse in the set, so the size checked after the loop shows that all 68
        // differ.
        symbols.insert(symbol);
        // A bound the description leaves out comes back as NaN, which equals nothing, so a missing
        // range fails here too.
        EXPECT_EQ(minimum[i], 0.0f);
        EXPECT_EQ(maximum[i], 1.0f);
        EXPECT_EQ(standard[i], firstProgramValue(static_cast<int>(i)));
    }
    EXPECT_EQ(symbols.size(), 68u);
}

// A host sets every port to its default before the first run: a new instance must then go on
// playing what its engine plays from construction on, as the VST build does.
TEST(Lv2Description, EveryDefaultIsWhatANewInstancePlays) {
    // Only the defaults are wanted; lilv skips an array passed as null.
    std::vector<float> standard(lv2port::kCount);
    lilv_plugin_get_port_ranges_float(bundlePlugin(), nullptr, nullptr, standard.data());
    std::string error;
    const std::unique_ptr<HostedPlugin> vst = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    ASSERT_TRUE(vst) << error;
    vst->open();
    for (int i = 0; i < 68; ++i) {
        SCOPED_TRACE(kParamTable[i].name);
        const float played = vst->getParameter(i);
        const std::vector<ParamChoice> choices = choiceNames(i);
        // A parameter without named choices must match to the bit. For one with choices, the
        // default and the engine's value may be different floats as long as both select the same
        // choice.
        if (choices.empty())
            EXPECT_EQ(standard[static_cast<std::size_t>(i)], played);
        else
            EXPECT_EQ(choiceAt(choices, standard[static_cast<std::size_t>(i)]),
                      choiceAt(choices, played));
    }
}

// A host that shows a port as a list can only mark an entry as current if the default is exactly
// one of the points, hence the comparison without tolerance.
TEST(Lv2Description, EveryChoiceStartsOnOneOfItsPoints) {
    std::vector<float> standard(lv2port::kCount);
    lilv_plugin_get_port_ranges_float(bundlePlugin(), nullptr, nullptr, standard.data());
    int ports = 0;
    for (std::uint32_t i = 0; i < 68; ++i) {
        const Points points = scalePoints(i);
        // A continuous control has no points and does not count towards the total below.
        if (points.empty()) continue;
        ++ports;
        EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                [&](const auto& point) { return point.first == standard[i]; }))
            << kParamTable[i].name << " starts at " << standard[i];
    }
    // 7 switches, 13 buttons, 3 tunings, the bend range and the delay time.
    EXPECT_EQ(ports, 25);
}

// The latency port is marked twice, by a property and by a designation, and the last check asks
// whether lilv finds the same port from them.
TEST(Lv2Description, ReportsItsLatencyOnAnOutput) {
    EXPECT_TRUE(portIs(73, std::string(kLv2) + "ControlPort"));
    EXPECT_TRUE(portIs(73, std::string(kLv2) + "OutputPort"));
    EXPECT_TRUE(portHasProperty(73, std::string(kLv2) + "reportsLatency"));
    const LilvNode* designation = nullptr;
    LilvNodes* designations = lilv_port_get_value(bundlePlugin(), port(73),
                                                  uriNode(LV2_CORE__designation).get());
    // The node still belongs to the collection, so the collection is freed only after the URI has
    // been compared.
    if (designations && lilv_nodes_size(designations) == 1)
        designation = lilv_nodes_get_first(designations);
    ASSERT_NE(designation, nullptr);
    EXPECT_STREQ(lilv_node_as_uri(designation), LV2_CORE__latency);
    lilv_nodes_free(designations);
    EXPECT_EQ(lilv_plugin_get_latency_port_index(bundlePlugin()), 73u);
}

// The instance's voice lamp as a number for the window, which asks the host to pass it on.
TEST(Lv2Description, ReportsTheVoiceLampOnAnOutputTheWindowHears) {
    // The lamp is a whole number from 0 to 2 with each value named, starting at 0, "Off".
    EXPECT_TRUE(portIs(lv2port::kVoiceLamp, std::string(kLv2) + "ControlPort"));
    EXPECT_TRUE(portIs(lv2port::kVoiceLamp, std::string(kLv2) + "OutputPort"));
    EXPECT_TRUE(portHasProperty(lv2port::kVoiceLamp, LV2_CORE__integer));
    std::vector<float> minimum(lv2port::kCount), maximum(lv2port::kCount),
        standard(lv2port::kCount);
    lilv_plugin_get_port_ranges_float(bundlePlugin(), minimum.data(), maximum.data(),
                                      standard.data());
    EXPECT_EQ(minimum[lv2port::kVoiceLamp], 0.0f);
    EXPECT_EQ(maximum[lv2port::kVoiceLamp], 2.0f);
    EXPECT_EQ(standard[lv2port::kVoiceLamp], 0.0f);
    EXPECT_EQ(scalePoints(lv2port::kVoiceLamp),
              (Points{{0.0f, "Off"}, {1.0f, "Voice"}, {2.0f, "No voice"}}));

    // The window's own description, which hosts read when they open it.
    ASSERT_GE(lilv_world_load_resource(bundleWorld(), uriNode(lv2uri::kEditor).get()), 0);
    // Goes from the window to its notification entry, then from that entry to the symbol and
    // plugin it names. lilv_world_get sees only what has been loaded, so the window's resource has
    // to be loaded first. Each node it returns is the caller's to free.
    LilvNode* notification = lilv_world_get(bundleWorld(), uriNode(lv2uri::kEditor).get(),
                                            uriNode(LV2_UI__portNotification).get(), nullptr);
    ASSERT_NE(notification, nullptr);
    LilvNode* symbol =
        lilv_world_get(bundleWorld(), notification, uriNode(LV2_CORE__symbol).get(), nullptr);
    ASSERT_NE(symbol, nullptr);
    EXPECT_STREQ(lilv_node_as_string(symbol), "voice_lamp");
    LilvNode* plugin =
        lilv_world_get(bundleWorld(), notification, uriNode(LV2_UI__plugin).get(), nullptr);
    ASSERT_NE(plugin, nullptr);
    // The entry must name this plugin as well as the port's symbol, since a symbol is unique only
    // within one plugin.
    EXPECT_STREQ(lilv_node_as_uri(plugin), lv2uri::kPlugin);
    lilv_node_free(plugin);
    lilv_node_free(symbol);
    lilv_node_free(notification);
}

// One port and what its description has to say about the kind of control it is.
struct ControlCase {
    std::uint32_t index;
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other rows.
    const char* name;
    // The port takes no values other than its points. A port can have points without this, as the
    // tunings and the delay time do.
    bool enumeration;
    bool toggled;
    int steps;  // pprops:rangeSteps, 0 for none
    // In rising order of value, as scalePoints returns them; empty where no position is named.
    Points points;
};

// Holds no state: each case only reads the description.
class ControlKindTest : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlKindTest, OffersWhatItsEditorControlOffers) {
    const ControlCase& expected = GetParam();
    EXPECT_EQ(portHasProperty(expected.index, std::string(kLv2) + "enumeration"),
              expected.enumeration);
    EXPECT_EQ(portHasProperty(expected.index, std::string(kLv2) + "toggled"), expected.toggled);
    EXPECT_EQ(rangeSteps(expected.index), expected.steps);
    // Compares values as well as labels, exactly, so a point the bundle writes with too few digits
    // for its float fails. An empty list demands that the port has no points at all.
    EXPECT_EQ(scalePoints(expected.index), expected.points);
}

// Labels in rising order on the grid k / (n - 1).
Points onGrid(const std::vector<std::string>& labels) {
    // Five labels give 0, 0.25, 0.5, 0.75 and 1. An empty list gives no points; a single label
    // would divide 0 by 0, so pass at least two.
    Points points;
    for (std::size_t k = 0; k < labels.size(); ++k)
        points.emplace_back(static_cast<float>(k) / static_cast<float>(labels.size() - 1),
                            labels[k]);
    return points;
}

// "S49,[-24],...,[ 00],...,[+24]" on the grid k / 48.
Points tuningPoints() {
    std::vector<std::string> labels;
    for (int k = 0; k <= 48; ++k) {
        // The centre keeps this text, as the format below would turn 0 into "+00".
        char label[8] = "00";
        // Always a sign and two digits: k = 0 gives "-24", k = 25 "+01" and k = 48 "+24". With the
        // closing zero that takes 4 of the 8 characters.
        if (k != 24) std::snprintf(label, sizeof(label), "%+03d", k - 24);
        labels.push_back(label);
    }
    return onGrid(labels);
}

// The switch strips hold 5 waveforms (160 / 32 pixels), 6 LFO shapes (192 / 32) and 3
// destinations (72 / 24); each position k of n is k / (n - 1), named by the table's text of it.
INSTANTIATE_TEST_SUITE_P(
    Lv2, ControlKindTest,
    testing::Values(
        ControlCase{4,
                    "OscillatorWaveform",
                    true,
                    false,
                    0,
                    {{0.0f, "Rnd"}, {0.25f, "Sin"}, {0.5f, "Tri"}, {0.75f, "Sqr"}, {1.0f, "Saw"}}},
        ControlCase{19,
                    "LfoShape",
                    true,
                    false,
                    0,
                    {{0.0f, "Rnd"},
                     {0.2f, "Sin"},
                     {0.4f, "Tri"},
                     {0.6f, "Sqr"},
                     {0.8f, "Ramp"},
                     {1.0f, "Saw"}}},
        // The table's text repeats the LFO shapes; the oscillators read three destinations.
        ControlCase{
            26, "LfoDestination", true, false, 0, {{0.0f, "Pitch"}, {0.5f, "PW"}, {1.0f, "Amp"}}},
        ControlCase{20, "SyncButton", false, true, 0, {{0.0f, "Off"}, {1.0f, "On"}}},
        ControlCase{41, "MonoButton", false, true, 0, {{0.0f, "Off"}, {1.0f, "On"}}},
        ControlCase{5, "TuningOn49Steps", false, false, 49, tuningPoints()},
        // Thirteen numbers 0..12 for 14 steps: step k bends 12 k / 13 semitones.
        ControlCase{3,
                    "BendRangeOn14Steps",
                    false,
                    false,
                    14,
                    onGrid({"0", "0.92", "1.85", "2.77", "3.69", "4.62", "5.54", "6.46", "7.38",
                            "8.31", "9.23", "10.15", "11.08", "12"})},
        // A knob that the delay reads in ten note values, trunc(9 v).
        ControlCase{53,
                    "DelayTimeKnob",
                    false,
                    false,
                    0,
                    onGrid({"1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4", "1/3", "1/2",
                            "1/1"})},
        // Five names for six steps, and no reader: no step is named.
        ControlCase{2, "ModSliderOn6Steps", false, false, 6, {}},
        ControlCase{46, "BandsWithoutControl", false, false, 16, {}},
        // Note values only while the LFO is synchronised.
        ControlCase{21, "LfoRateKnob", false, false, 0, {}},
        ControlCase{37, "CutoffKnob", false, false, 0, {}},
        ControlCase{47, "EqSlider", false, false, 0, {}}),
    [](const testing::TestParamInfo<ControlCase>& test) { return std::string(test.param.name); });

// Exactly one window is offered, of the X11 kind, under the URI the window module goes by.
TEST(Lv2Description, HasItsX11Window) {
    LilvUIs* uis = lilv_plugin_get_uis(bundlePlugin());
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    // Lent by the collection, which is therefore freed only at the end.
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), lv2uri::kEditor);
    EXPECT_TRUE(lilv_ui_is_a(ui, uriNode(LV2_UI__X11UI).get()));
    const std::string binary = lilv_node_as_uri(lilv_ui_get_binary_uri(ui));
    // Only the file name is compared, because the path before it depends on where the bundle lies.
    EXPECT_EQ(binary.substr(binary.rfind('/') + 1), "MarluneUI.so");
    lilv_uis_free(uis);
}

// Goes through the presets by number, then counts them, since the loop alone would not notice a
// seventeenth.
TEST(Lv2Description, ListsTheSixteenFactoryProgramsAsPresets) {
    // "Default" stands at 0, 14 and 15, so names do not identify a preset; its place in this list,
    // which is also the number at the end of its URI, does.
    const std::vector<std::string> names = {"Default", "Analog",        "Crispy",  "WithCarrier",
                                            "LowTone", "Toy",           "WetTone", "Rough",
                                            "FreqMod", "WiredHighTone", "Noise",   "HPF",
                                            "Growl",   "DeepChorus",    "Default", "Default"};
    Node label = uriNode("http://www.w3.org/2000/01/rdf-schema#label");
    for (std::size_t program = 0; program < names.size(); ++program) {
        SCOPED_TRACE("program " + std::to_string(program));
        Node preset = uriNode(lv2uri::kPresetPrefix + std::to_string(program));
        // Asked before the preset's own data is loaded, as a host needs this link to list the
        // preset under the plugin.
        EXPECT_TRUE(lilv_world_ask(bundleWorld(), preset.get(), uriNode(LV2_CORE__appliesTo).get(),
                                   lilv_plugin_get_uri(bundlePlugin())));
        // Brings in the data the preset's entry points to, so that the label is found wherever the
        // bundle keeps it.
        lilv_world_load_resource(bundleWorld(), preset.get());
        LilvNodes* labels =
            lilv_world_find_nodes(bundleWorld(), preset.get(), label.get(), nullptr);
        // A second label would leave open which name a host shows, so exactly one is required.
        ASSERT_EQ(lilv_nodes_size(labels), 1u);
        EXPECT_EQ(lilv_node_as_string(lilv_nodes_get_first(labels)), names[program]);
        lilv_nodes_free(labels);
    }
    // Every preset that declares it applies to this plugin, whatever its URI.
    LilvNodes* related =
        lilv_plugin_get_related(bundlePlugin(), uriNode(LV2_PRESETS__Preset).get());
    EXPECT_EQ(lilv_nodes_size(related), 16u);
    lilv_nodes_free(related);
}

}  // namespace
