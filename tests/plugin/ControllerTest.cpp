// MIDI controllers as a host sees them: mapped parameters move and are reported as automation,
// and the assignment lives in a settings file beside the plug-in binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/ScratchFolder.h"
#include "tests/support/VoiceLampFeed.h"
#include "tests/plugin/LoadedPlugin.h"

namespace {

namespace fs = std::filesystem;

// The values are host parameter indices, not controller numbers. The tests send controllers 7, 41
// and 57 and expect indices 0, 2, 21 and 37 to answer.
constexpr int kVolume = 0, kMod = 2, kLfo1Freq = 21, kCutoff = 37, kMonitorCarrier = 65;

// The plug-in binary copied into a folder of its own, so its settings file is the test's alone.
struct PluginCopy {
    // folder has to stay the first member: members are initialised in order of declaration, and
    // both paths below are built from folder.path().
    ScratchFolder folder;
    fs::path binary = folder.path() / "Marlune.so";
    fs::path settings = folder.path() / "Marlune.ini";
    PluginCopy() { fs::copy_file(MARLUNE_PLUGIN_PATH, binary); }

    // A failed load is recorded but does not end the test, and null comes back, so a caller that
    // goes on to use the plug-in asserts the pointer first.
    std::unique_ptr<HostedPlugin> load() {
        std::string error;
        auto plugin = HostedPlugin::load(binary.string(), error);
        EXPECT_TRUE(plugin) << error;
        if (plugin) {
            plugin->setSampleRate(44100.0f);
            plugin->setBlockSize(512);
            plugin->resume();
        }
        return plugin;
    }
    // Binary mode keeps any carriage returns as they are in the file. A file that cannot be opened
    // reads as an empty string.
    std::string settingsText() const {
        std::ifstream in(settings, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Pushes the events through one silent block. Its 512 frames match the block size set in load(),
// so event offsets must stay below 512. The output is not looked at; callers check parameters and
// automation afterwards.
void render(HostedPlugin& plugin, const std::vector<VstMidiEvent>& events) {
    float in[2][512] = {}, out[2][512];
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    plugin.sendEvents(events);
    plugin.process(inputs, outputs, 512);
}

TEST(Controllers, MoveParametersAndReachTheHostAsAutomation) {
    PluginCopy copy;
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    // The first event comes on another MIDI channel (status 0xB3) and must still move the volume,
    // to 64/127. Controller 41 moves two parameters at once, so two mapped events give three
    // automations. Controller 0 must add none.
    render(*plugin, {HostedPlugin::midiEvent(10, 0xB3, 7, 64), HostedPlugin::midiEvent(20, 0xB0, 41, 127),
                     HostedPlugin::midiEvent(30, 0xB0, 0, 127)});
    EXPECT_EQ(plugin->getParameter(kVolume), 64.0f / 127.0f);
    EXPECT_EQ(plugin->getParameter(kMod), 1.0f);
    EXPECT_EQ(plugin->getParameter(kLfo1Freq), 1.0f);
    const auto automations = plugin->automations();
    ASSERT_EQ(automations.size(), 3u);
    EXPECT_EQ(automations[0].index, kVolume);
    EXPECT_EQ(automations[0].value, 64.0f / 127.0f);
    EXPECT_EQ(automations[1].index, kMod);
    EXPECT_EQ(automations[2].index, kLfo1Freq);
    EXPECT_EQ(plugin->getParameter(kMonitorCarrier), 0.0f);
}

TEST(Controllers, TheSettingsFileIsWrittenCompleteBesideTheBinary) {
    PluginCopy copy;
    // The instance is destroyed before the file is read, and no audio is rendered: loading and
    // unloading alone must leave a complete file.
    copy.load().reset();
    const std::string text = copy.settingsText();
    EXPECT_EQ(text.rfind("[midicc]", 0), 0u) << text;
    int keys = 0;
    for (char c : text) keys += c == '=';
    EXPECT_EQ(keys, 68);
    // The leading newline ties each key to the start of a line, so "Mod=" cannot match the tail of
    // a longer key.
    for (const char* line : {"\nVolume=7", "\nMod=41", "\nLfo1Freq=41", "\nCutoff=57",
                             "\nMixMonCar=-1", "\nMixMonMod=-1", "\nIntensity=87"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(Controllers, AnEditedSettingsFileMovesTheAssignment) {
    PluginCopy copy;
    {
        // The inner scope closes the stream, so the text is on disk before the plug-in loads.
        // Section and key differ in letter case from what the plug-in writes itself.
        std::ofstream edit(copy.settings, std::ios::binary);
        edit << "; edited by hand\r\n[MIDICC]\r\ncutoff=74\r\nVolume=300\r\n";
    }
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    render(*plugin, {HostedPlugin::midiEvent(0, 0xB0, 74, 0), HostedPlugin::midiEvent(0, 0xB0, 57, 127),
                     HostedPlugin::midiEvent(0, 0xB0, 7, 127)});
    EXPECT_EQ(plugin->getParameter(kCutoff), 0.0f);  // moved by 74, not by 57 any more
    EXPECT_EQ(plugin->getParameter(kVolume), 0.8f);  // 300 takes it off every controller
    // The file is read only once the instance is gone. The hand-written comment and the spelling
    // "cutoff" must survive, while the 300 comes back as 0.
    plugin.reset();
    const std::string text = copy.settingsText();
    EXPECT_NE(text.find("cutoff=74"), std::string::npos) << text;
    EXPECT_NE(text.find("Volume=0"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("; edited by hand", 0), 0u);
}

// The controller map rewrites its own section key by key; the editor's section, before or after
// it, comes through whole, and the next instance's window still shows the lamp it asks for.
TEST(Controllers, TheEditorsSectionOutlivesTheRewrite) {
    for (const char* before : {"[Editor]\nVoiceLamp=1\n[midicc]\nCutoff=74\n",
                               "[midicc]\nCutoff=74\n[Editor]\nVoiceLamp=1\n"}) {
        PluginCopy copy;
        std::ofstream(copy.settings, std::ios::binary) << before;
        copy.load().reset();
        const std::string text = copy.settingsText();
        EXPECT_NE(text.find("[Editor]\nVoiceLamp=1\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Cutoff=74"), std::string::npos) << text;
        auto plugin = copy.load();
        ASSERT_TRUE(plugin);
        ASSERT_TRUE(plugin->openEditor(nullptr));
        plugin->idleEditor();
        int width = 0, height = 0;
        EXPECT_EQ(voice_lamp::centre(plugin->editorPixels(width, height)), voice_lamp::kDark)
            << before;
        plugin->closeEditor();
    }
}

}  // namespace
