// What a host learns about the plug-in before it plays a note.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "tests/plugin/LoadedPlugin.h"

namespace {

TEST(Identity, RecordAndNames) {
    auto plugin = loadMarlune();
    ASSERT_TRUE(plugin);
    const AEffect* e = plugin->effect();
    // The record's magic number, the characters 'VstP' read as one big-endian integer.
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->uniqueID, 0x37393135);  // '7915'
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->numParams, 68);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // The mask picks out three flags that must all be set; other bits do not matter here. The next
    // check does the reverse for two flags that must be clear.
    EXPECT_EQ(e->flags & (effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks),
              effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->flags & (effFlagsIsSynth | effFlagsCanDoubleReplacing), 0);
    EXPECT_EQ(e->initialDelay, 0);  // the vocoder's lag is not reported
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->processReplacing, nullptr);
    // Both entries must be the same function, so a host gets one behaviour whichever it calls.
    EXPECT_EQ(e->process, e->processReplacing);

    EXPECT_EQ(plugin->effectName(), "Marlune");
    EXPECT_EQ(plugin->productString(), "Marlune");
    EXPECT_EQ(plugin->vendorString(), "Tivrel");
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2400);
}

TEST(Identity, CanDoIsExactAndCaseSensitive) {
    auto plugin = loadMarlune();
    ASSERT_TRUE(plugin);
    // By VST convention 1 means yes and -1 means no. The near misses differ from accepted strings
    // by one capital or a plural s, so a loose comparison in the plug-in would show.
    const struct {
        const char* text;
        VstIntPtr answer;
    } cases[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"midiProgramNames", 1},
        {"ReceiveVstEvents", -1}, {"receiveVstMidiEvents", -1}, {"sendVstEvents", -1},
        {"bypass", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(plugin->canDo(c.text), c.answer) << c.text;
}

TEST(Identity, OutputPinsAreLabelledStereoPairs) {
    auto plugin = loadMarlune();
    ASSERT_TRUE(plugin);
    for (int index = 0; index < 2; ++index) {
        VstPinProperties pin;
        // The fill pattern makes untouched bytes recognisable. It also shows that flags is
        // assigned: bits merely added to 0x5A5A5A5A would fail the exact comparison below. The
        // label is emptied so that a plug-in that writes none compares as an empty string.
        std::memset(&pin, 0x5A, sizeof(pin));
        pin.label[0] = 0;
        ASSERT_EQ(plugin->dispatch(effGetOutputProperties, index, 0, &pin), 1);
        char expected[16];
        std::snprintf(expected, sizeof(expected), "Marlune%d", index + 1);
        EXPECT_STREQ(pin.label, expected);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        // The rest of the record is left as the host passed it.
        EXPECT_EQ(pin.arrangementType, 0x5A5A5A5A);
        EXPECT_EQ(pin.shortLabel[0], 0x5A);
    }
    // One index past each end of the two outputs must be refused with 0.
    VstPinProperties pin{};
    EXPECT_EQ(plugin->dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(plugin->dispatch(effGetOutputProperties, -1, 0, &pin), 0);
}

TEST(Identity, DefaultsOfTheBaseClasses) {
    auto plugin = loadMarlune();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->dispatch(12345), 0);  // unknown opcode
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, 0), 1);
    VstPinProperties pin{};
    EXPECT_EQ(plugin->dispatch(effGetInputProperties, 0, 0, &pin), 0);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), 0);
    EXPECT_EQ(plugin->dispatch(effGetTailSize), 0);
    // Loading alone sends no MIDI request; the count rises to one with the first resume, so the
    // order of these calls matters.
    EXPECT_EQ(plugin->wantMidiRequests(), 0);
    plugin->resume();  // asks the host for MIDI, as the plug-in takes MIDI events
    EXPECT_EQ(plugin->wantMidiRequests(), 1);
    plugin->suspend();
}

TEST(Identity, HostTooOldGetsNoInstance) {
    std::string error;
    HostOptions options;
    options.hostVersion = 0;
    // Calls the loader directly, since loadMarlune() records a test failure when it gets null,
    // which is the right outcome here. The error text must be filled as well.
    EXPECT_EQ(HostedPlugin::load(MARLUNE_PLUGIN_PATH, error, options), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(Identity, ExportsOnlyTheEntryPoints) {
    // Lists the symbols the binary defines for the dynamic linker. An extra one could clash with
    // those of the host or of another plug-in in the same process.
    const std::string command = std::string("nm -D --defined-only ") + MARLUNE_PLUGIN_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        char address[64], kind[8], name[400];
        // Each width is one less than its buffer, leaving room for the terminating zero. Lines
        // without all three columns are skipped.
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) symbols.insert(name);
    }
    // A non-zero status means the command itself failed, which tells a missing tool from a wrong
    // symbol list.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::set<std::string>{"VSTPluginMain", "main"}));
}

// Both instances live at once in one process, so parameter values kept in static storage would
// carry the 0.25 over to the second, which must still hold its default 0.8.
TEST(Identity, InstancesAreIndependent) {
    auto first = loadMarlune();
    auto second = loadMarlune();
    ASSERT_TRUE(first && second);
    first->setParameter(0, 0.25f);
    EXPECT_EQ(first->getParameter(0), 0.25f);
    EXPECT_EQ(second->getParameter(0), 0.8f);
}

}  // namespace
