// What a Windows host learns of Marlune.dll before it plays a note.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

// Loads a fresh copy of the plug-in for each test and compares what it reports about itself with
// fixed values: the effect record, names, editor size, parameters and programs. SetUp leaves an
// opened instance in plugin, and a failed load ends the test before its body runs. Changes made by
// one test do not reach the next, but within a test the steps build on one another.
class WinPlugin : public testing::Test {
protected:
    void SetUp() override {
        plugin = copy.load();
        ASSERT_TRUE(plugin);
    }
    // Declared before plugin, so it is destroyed after it: Windows will not delete a DLL that is
    // still loaded, and the folder's removal ignores errors.
    PluginCopy copy{WineTestOptions::plugin()};
    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(WinPlugin, RecordAndNames) {
    const AEffect* e = plugin->effect();
    EXPECT_EQ(e->magic, 0x56737450);     // 'VstP'
    EXPECT_EQ(e->uniqueID, 0x37393135);  // '7915'
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->numParams, 68);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Masking first lets other flag bits vary while all three of these must be set.
    EXPECT_EQ(e->flags & (effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks),
              effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->flags & (effFlagsIsSynth | effFlagsCanDoubleReplacing), 0);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(plugin->effectName(), "Marlune");
    EXPECT_EQ(plugin->productString(), "Marlune");
    EXPECT_EQ(plugin->vendorString(), "Tivrel");
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(plugin->canDo("receiveVstMidiEvent"), 1);
    EXPECT_EQ(plugin->canDo("ReceiveVstEvents"), -1);
}

TEST_F(WinPlugin, EditorRectangle) {
    const std::optional<ERect> rect = plugin->editorRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->right - rect->left, 720);
    EXPECT_EQ(rect->bottom - rect->top, 344);
}

// One row of the table: an optional value to set, then what must be read back. Rows share one
// instance, so a value set by one row stays for those after it.
struct ParameterFace {
    int index;
    const char* name;
    float set;  // negative: left at program 0's value
    float stored;
    const char* display;
};

// Values and texts as the Linux build gives them: the display is our own formatting, never the
// C runtime's, so the two systems must agree to the digit.
const ParameterFace kFaces[] = {
    {0, "Volume", -1.0f, 0.8f, "0.800000"},
    {1, "Pan", -1.0f, 0.51f, "0.509999"},  // 0.50999999: cut off, not rounded
    {5, "Osc1Tun", 0.51f, 0.5f, "0.500000"},    // 48 steps: 24.48 keeps step 24
    {5, "Osc1Tun", 0.99f, 47.0f / 48.0f, "0.979166"},
    {3, "BndRng", 0.5f, 6.0f / 13.0f, "0.461538"},
    {26, "Lfo1Moddest", -1.0f, 0.5f, "0.500000"},  // longer than 8 characters, given whole
    {37, "Cutoff", 0.7f, 0.7f, "0.699999"},
    {37, "Cutoff", 1.7f, 1.0f, "1.000000"},
    {41, "Mono", -1.0f, 0.0f, "0.000000"},
    {67, "Intensity", 0.0f, 0.0f, "0.000000"},
};

TEST_F(WinPlugin, ParameterNamesValuesAndDisplays) {
    for (const ParameterFace& face : kFaces) {
        if (face.set >= 0.0f) plugin->setParameter(face.index, face.set);
        EXPECT_EQ(plugin->paramName(face.index), face.name) << face.index;
        // The floats are compared exactly, so stored must be the very value the plug-in computes.
        // Setting 0.99 on 48 steps gives 47.52, which keeps step 47: 47/48 = 0.979166..., and 1.7
        // comes back as 1.
        EXPECT_EQ(plugin->getParameter(face.index), face.stored) << face.name;
        EXPECT_EQ(plugin->paramDisplay(face.index), face.display) << face.name;
    }
    for (int i = 0; i < 68; ++i) {
        EXPECT_FALSE(plugin->paramName(i).empty()) << i;
        EXPECT_EQ(plugin->paramLabel(i), "") << i;
        // A digit, the point and six decimals make 8 characters.
        EXPECT_EQ(plugin->paramDisplay(i).size(), 8u) << i;
    }
    // 68 is one past the last parameter: the answers are an empty name and zero.
    EXPECT_EQ(plugin->paramName(68), "");
    EXPECT_EQ(plugin->getParameter(68), 0.0f);
}

TEST_F(WinPlugin, FactoryProgramsAndTheirNames) {
    const char* names[] = {"Default", "Analog",     "Crispy",  "WithCarrier", "LowTone", "Toy",
                           "WetTone", "Rough",      "FreqMod", "WiredHighTone", "Noise", "HPF",
                           "Growl",   "DeepChorus", "Default", "Default"};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(plugin->programNameIndexed(i), names[i]) << i;
    EXPECT_EQ(plugin->programNameIndexed(16), "");
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->programName(), "Default");

    // Changes program 0 only: program 14 must still have its own 0.8, and the 0.3 must be there on
    // the way back.
    plugin->setParameter(0, 0.3f);
    plugin->setProgram(14);
    EXPECT_EQ(plugin->program(), 14);
    EXPECT_EQ(plugin->getParameter(0), 0.8f);
    EXPECT_EQ(plugin->getParameter(1), 0.5f);  // Pan, 0.51 in program 0
    plugin->setProgram(0);
    EXPECT_EQ(plugin->getParameter(0), 0.3f) << "the current program is the edit buffer";

    plugin->setProgram(1);
    char name[64] = "A name longer than twenty-three";  // the plug-in cuts it to 23
    plugin->dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(plugin->programName(), "A name longer than twen");
    // The indexed name must follow the rename, while program 0 keeps its own.
    EXPECT_EQ(plugin->programNameIndexed(1), "A name longer than twen");
    EXPECT_EQ(plugin->programNameIndexed(0), "Default");
}

}  // namespace
