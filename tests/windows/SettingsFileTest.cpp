// Marlune.ini beside the DLL, through the system's private-profile functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

// Checks the plug-in's settings file in a full round trip: an instance loaded and destroyed leaves
// the file behind, a test changes one mapping in it, and the next instance must obey the change
// and keep it. The file is read and edited only through the Windows profile calls, and the mapping
// is tried out by playing controller events and reading the parameter back. Order matters, since
// an instance writes the file when it is destroyed.
constexpr int kCutoff = 37;

// One block with these events, so the plug-in reads them.
void play(HostedPlugin& plugin, const std::vector<VstMidiEvent>& events) {
    float in[2][512] = {}, out[2][512];
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    // Events are handed over between resume and process, so they belong to the one block that is
    // rendered; the output is thrown away.
    plugin.resume();
    plugin.sendEvents(events);
    plugin.process(inputs, outputs, 512);
    plugin.suspend();
}

int controllerIn(const std::filesystem::path& settings, const char* name) {
    const std::string path = settings.string();
    // -1000 comes back when the key is absent, which keeps a missing key apart from a stored -1
    // such as MixMonCar's. The call returns an unsigned number, so the cast brings the sign back.
    return static_cast<int>(GetPrivateProfileIntA("midicc", name, -1000, path.c_str()));
}

TEST(WinSettingsFile, WrittenBesideTheDllWhenAnInstanceGoes) {
    PluginCopy copy(WineTestOptions::plugin());
    copy.load().reset();
    ASSERT_TRUE(std::filesystem::exists(copy.settings())) << copy.settings().string();

    // Every parameter once, under its name, with the table's controller.
    const std::string path = copy.settings().string();
    std::vector<char> section(32768);
    const auto size = static_cast<DWORD>(section.size());
    const DWORD length = GetPrivateProfileSectionA("midicc", section.data(), size, path.c_str());
    int keys = 0;
    // The section arrives as key=value strings, each ended by a null, so counting the equals signs
    // counts the entries.
    for (DWORD i = 0; i < length; ++i) keys += section[i] == '=';
    EXPECT_EQ(keys, 68);
    const struct {
        const char* name;
        int controller;
    } expected[] = {{"Volume", 7}, {"Mod", 41}, {"Lfo1Freq", 41}, {"Cutoff", 57},
                    {"Mono", 59},  {"Eq1", 64}, {"MixMonCar", -1}, {"Intensity", 87}};
    for (const auto& entry : expected)
        EXPECT_EQ(controllerIn(copy.settings(), entry.name), entry.controller) << entry.name;
}

TEST(WinSettingsFile, AnEditedMappingIsFollowedByTheNextInstance) {
    PluginCopy copy(WineTestOptions::plugin());
    copy.load().reset();
    ASSERT_TRUE(std::filesystem::exists(copy.settings()));
    const std::string path = copy.settings().string();
    // Edited while no instance is loaded, so that no closing instance writes over it.
    ASSERT_TRUE(WritePrivateProfileStringA("midicc", "Cutoff", "20", path.c_str()));

    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    // Starting from the top makes the controller value 0 below a visible move, from 1.0 to 0.0.
    ASSERT_EQ(plugin->getParameter(kCutoff), 1.0f);
    play(*plugin, {HostedPlugin::midiEvent(10, 0xB0, 20, 0)});
    EXPECT_EQ(plugin->getParameter(kCutoff), 0.0f) << "controller 20 moves Cutoff now";
    bool reported = false;
    for (const AutomationEvent& event : plugin->automations())
        reported |= event.index == kCutoff && event.value == 0.0f;
    EXPECT_TRUE(reported) << "the move reaches the host as automation";

    play(*plugin, {HostedPlugin::midiEvent(0, 0xB0, 57, 100)});
    EXPECT_EQ(plugin->getParameter(kCutoff), 0.0f) << "controller 57 no longer does";

    plugin.reset();
    EXPECT_EQ(controllerIn(copy.settings(), "Cutoff"), 20) << "written back as it was read";
    EXPECT_EQ(controllerIn(copy.settings(), "Volume"), 7);
}

}  // namespace
