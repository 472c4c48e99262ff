// The controller assignment: the table's defaults, the settings file's overrides and the file
// written back at destruction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/MidiCcMap.h"
#include "engine/ParamDef.h"

namespace {

namespace fs = std::filesystem;

// Runs MidiCcMap against real settings files in a fresh temporary folder. A fixture test may write
// the file first with put, then builds a map from a parameter table and a path and reads the
// assignment back through controllerOf and paramsOf. The map writes its file when it is destroyed,
// so tests that check the written text end the map's scope before they call contents. linesOf then
// cuts that text into lines. The last two tests do without the folder and check how the path is
// derived.
std::vector<int> paramsOf(const MidiCcMap& map, int controller) {
    std::vector<int> found;
    map.forEachParamOf(controller, [&found](int param) { found.push_back(param); });
    return found;
}

// Builds a table row with every other field zeroed. Only the pointer to the name is stored, so
// pass a literal or a string that outlives the map.
ParamDef row(const char* name, int midiCc) {
    ParamDef def{};
    def.name = name;
    def.midiCc = midiCc;
    return def;
}

// Binary mode keeps any "\r" in the result, which the round-trip test depends on. A file that
// cannot be opened reads as an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only text ended by a newline counts: "a\nb\n" gives two lines, "a\nb" only the first. A file
// ending in a newline therefore adds no empty last entry, and a "\r" before the newline stays on
// its line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        lines.push_back(text.substr(begin, end - begin));
    }
    return lines;
}

class MidiCcMapTest : public ::testing::Test {
protected:
    // create_directory returns false when the folder already exists, so a name taken by another
    // test process leads to a new random number instead of a shared folder. The settings file
    // itself is not created, so a map built without a preceding put finds no file and uses the
    // table's defaults.
    void SetUp() override {
        std::random_device random;
        do {
            folder = fs::temp_directory_path() / ("marlune-midicc-" + std::to_string(random()));
        } while (!fs::create_directory(folder));
        settings = folder / "Marlune.ini";
    }

    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // bytes are in place before a map is built.
    void put(const std::string& bytes) const { std::ofstream(settings, std::ios::binary) << bytes; }

    fs::path folder;
    fs::path settings;
};

// A controller and the parameter indices it must move. The lists are compared as a whole, so their
// order counts too.
struct Moves {
    int controller;
    std::vector<int> params;
};

TEST_F(MidiCcMapTest, DefaultControllersMoveTheirParametersInIndexOrder) {
    const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
    const Moves cases[] = {
        {41, {param::Mod, param::Lfo1Freq}},
        {87, {param::HPF, param::Intensity}},
        {7, {param::Volume}},
        {10, {param::Pan}},
        {5, {param::Glide}},
        {73, {param::Attack}},
        {72, {param::Release}},
        {57, {param::Cutoff}},
        {58, {param::Reso}},
        {64, {param::Eq1}},
        {91, {param::RevLevel}},
        {0, {}},    // bank select
        {1, {}},    // assigned to nothing
        {127, {}},
        {255, {}},  // the free slots' filler is no assignment
    };
    for (const Moves& c : cases) EXPECT_EQ(paramsOf(map, c.controller), c.params) << c.controller;
}

// Indices just outside the table at both ends answer 0, the same value an unassigned parameter
// gives, whereas -1 comes back unchanged as a controller number of its own.
TEST_F(MidiCcMapTest, ControllerOfGivesTheDefaultsAndZeroOutsideTheTable) {
    const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
    const struct {
        int param;
        int controller;
    } cases[] = {
        {param::Volume, 7},     {param::Pan, 10},        {param::Mod, 41},
        {param::Lfo1Freq, 41},  {param::HPF, 87},        {param::Intensity, 87},
        {param::Eq1, 64},       {param::Glide, 5},       {param::MixMonCar, -1},
        {param::MixMonMod, -1}, {kParamCount, 0},        {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(map.controllerOf(c.param), c.controller) << c.param;
}

// Controllers 255 and 300 turn into 0, while the negative -7 is kept and written back as it is.
// Index 8 lies one past the count of 8 handed to the constructor.
TEST_F(MidiCcMapTest, EqualControllersKeepIndexOrderAndLargeOnesAreDropped) {
    const ParamDef rows[] = {
        row("A", 41), row("B", 3),   row("C", 41),  row("D", 3),
        row("E", 255), row("F", -7), row("G", 300), row("H", 3),
    };
    {
        const MidiCcMap map(8, rows, settings.c_str());
        EXPECT_EQ(paramsOf(map, 41), (std::vector<int>{0, 2}));
        EXPECT_EQ(paramsOf(map, 3), (std::vector<int>{1, 3, 7}));
        EXPECT_EQ(map.controllerOf(4), 0);
        EXPECT_EQ(map.controllerOf(5), -7);
        EXPECT_EQ(map.controllerOf(6), 0);
        EXPECT_EQ(map.controllerOf(8), 0);  // beyond the count
    }
    EXPECT_EQ(contents(settings), "[midicc]\nA=41\nB=3\nC=41\nD=3\nE=0\nF=-7\nG=0\nH=3\n");

    // The order within a controller is the index order, whatever the order of the file.
    put("[midicc]\nH=41\nA=3\n");
    // H and A come from the file, the rest from the rows. C stays on 41 beside H, giving 2 and 7;
    // A joins B and D on 3, giving 0, 1 and 3, although the file names H before A.
    const MidiCcMap map(8, rows, settings.c_str());
    EXPECT_EQ(paramsOf(map, 41), (std::vector<int>{2, 7}));
    EXPECT_EQ(paramsOf(map, 3), (std::vector<int>{0, 1, 3}));
}

// Keys match without regard to case, as "reso" shows. An override also takes the parameter off its
// default controller, so 57 and 7 move nothing afterwards.
TEST_F(MidiCcMapTest, FileLinesOverrideTheDefaults) {
    put("[midicc]\nCutoff=74\nreso=100\nVolume=0\n");
    const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
    EXPECT_EQ(map.controllerOf(param::Cutoff), 74);
    EXPECT_EQ(paramsOf(map, 74), std::vector<int>{param::Cutoff});
    EXPECT_EQ(paramsOf(map, 57), std::vector<int>{});
    EXPECT_EQ(paramsOf(map, 100), std::vector<int>{param::Reso});
    EXPECT_EQ(map.controllerOf(param::Volume), 0);
    EXPECT_EQ(paramsOf(map, 0), std::vector<int>{});   // assigned to 0, moved by nothing
    EXPECT_EQ(paramsOf(map, 7), std::vector<int>{});
    EXPECT_EQ(map.controllerOf(param::Pan), 10);       // not in the file: the default
}

// 254 is the highest number that still assigns; 255 and 1000 both read back as 0.
TEST_F(MidiCcMapTest, ControllersOf255OrMoreRemoveTheParameterAndAreWrittenAsZero) {
    put("[midicc]\nCutoff=255\nReso=1000\nAttack=254\n");
    {
        const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
        EXPECT_EQ(map.controllerOf(param::Cutoff), 0);
        EXPECT_EQ(map.controllerOf(param::Reso), 0);
        EXPECT_EQ(map.controllerOf(param::Attack), 254);
        EXPECT_EQ(paramsOf(map, 57), std::vector<int>{});
        EXPECT_EQ(paramsOf(map, 58), std::vector<int>{});
        EXPECT_EQ(paramsOf(map, 254), std::vector<int>{param::Attack});
    }
    const std::vector<std::string> lines = linesOf(contents(settings));
    ASSERT_EQ(lines.size(), 69u);
    EXPECT_EQ(lines[1], "Cutoff=0");
    EXPECT_EQ(lines[2], "Reso=0");
    EXPECT_EQ(lines[3], "Attack=254");
}

TEST_F(MidiCcMapTest, UnreadableFileGivesTheDefaults) {
    // The explicit length is needed because the leading zero byte would otherwise end the string
    // at once.
    put(std::string("\x00\xff[midicc\n\x80=\x01\r\n", 12) + std::string(100000, '\xfe'));
    const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
    for (int i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(map.controllerOf(i), kParamTable[i].midiCc) << kParamTable[i].name;
    }
}

TEST_F(MidiCcMapTest, DestructionWritesTheSectionWithAll68Keys) {
    { const MidiCcMap map(kParamCount, kParamTable, settings.c_str()); }
    const std::vector<std::string> lines = linesOf(contents(settings));
    ASSERT_EQ(lines.size(), 69u);
    EXPECT_EQ(lines[0], "[midicc]");
    EXPECT_EQ(lines[1], "Volume=7");
    EXPECT_EQ(lines[3], "Mod=41");
    EXPECT_EQ(lines[22], "Lfo1Freq=41");
    EXPECT_EQ(lines[48], "Eq1=64");
    EXPECT_EQ(lines[66], "MixMonCar=-1");
    EXPECT_EQ(lines[67], "MixMonMod=-1");
    EXPECT_EQ(lines[68], "Intensity=87");
    // Comparing with the raw midiCc holds only while no default is 255 or more, since such a
    // number would be written as 0.
    for (int i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(lines[i + 1], std::string(kParamTable[i].name) + "=" +
                                    std::to_string(kParamTable[i].midiCc));
    }
}

// Comment lines, other sections, the spelling of section and keys and the "\r\n" endings survive a
// rewrite. Spaces around the equals sign go, and 300 becomes 0.
TEST_F(MidiCcMapTest, AnEditedFileRoundTrips) {
    const std::string edited =
        "; controllers of the studio keyboard\r\n"
        "[other]\r\n"
        "Keep=1\r\n"
        "\r\n"
        "[MIDICC]\r\n"
        "cutoff = 74\r\n"
        "Reso=300\r\n"
        "Volume=-1\r\n";
    put(edited);
    { const MidiCcMap map(kParamCount, kParamTable, settings.c_str()); }
    const std::string written = contents(settings);
    const std::string inPlace =
        "; controllers of the studio keyboard\r\n[other]\r\nKeep=1\r\n\r\n"
        "[MIDICC]\r\ncutoff=74\r\nReso=0\r\nVolume=-1\r\n";
    EXPECT_EQ(written.substr(0, inPlace.size()), inPlace);
    const std::vector<std::string> lines = linesOf(written);
    // The edited text has 8 lines: five up to and including the section header, then three keys.
    // The other 65 keys follow in table order, so the last line is number 72.
    ASSERT_EQ(lines.size(), 8u + 65u);  // the three keys in place, the other 65 after them
    EXPECT_EQ(lines[8], "Pan=10\r");
    EXPECT_EQ(lines[72], "Intensity=87\r");

    {
        const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
        EXPECT_EQ(map.controllerOf(param::Cutoff), 74);
        EXPECT_EQ(map.controllerOf(param::Reso), 0);
        EXPECT_EQ(map.controllerOf(param::Volume), -1);
        EXPECT_EQ(map.controllerOf(param::Pan), 10);
        EXPECT_EQ(paramsOf(map, 74), std::vector<int>{param::Cutoff});
    }
    // The second map read what the first wrote, and its own rewrite must give the same bytes;
    // otherwise the file would drift with each load.
    EXPECT_EQ(contents(settings), written);
}

// The parent folder does not exist, so there is nothing to read and nowhere to write. The map
// falls back to the defaults and must not create the folder on destruction.
TEST_F(MidiCcMapTest, AFolderThatCannotBeWrittenIsIgnored) {
    const fs::path nowhere = folder / "missing" / "Marlune.ini";
    {
        const MidiCcMap map(kParamCount, kParamTable, nowhere.c_str());
        EXPECT_EQ(map.controllerOf(param::Cutoff), 57);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// The length is split over a folder name of 200 characters and a file name of 104, because a
// single name of that size would exceed the usual limit of 255. The file can thus be written by
// put, yet the map neither reads it (Cutoff stays at 57) nor rewrites it.
TEST_F(MidiCcMapTest, APathTooLongForWindowsMeansNoFile) {
    const fs::path deep = folder / std::string(200, 'd');
    fs::create_directory(deep);
    settings = deep / (std::string(100, 'f') + ".ini");
    ASSERT_GE(settings.string().size(), 260u);
    put("[midicc]\nCutoff=74\n");
    {
        const MidiCcMap map(kParamCount, kParamTable, settings.c_str());
        EXPECT_STREQ(map.settingsPath(), "");
        EXPECT_EQ(map.controllerOf(param::Cutoff), 57);
    }
    EXPECT_EQ(contents(settings), "[midicc]\nCutoff=74\n");
}

// Only the part after the last dot of the file name is replaced, so "Marlune.so.1" keeps its
// ".so". A dot in a folder name does not count, with either kind of slash as separator, and a name
// without a dot gets ".ini" appended.
TEST(MidiCcMap, SettingsPathReplacesTheExtensionOfTheFileName) {
    const struct {
        const char* module;
        const char* settings;
    } cases[] = {
        {"/usr/lib/vst/Marlune.so", "/usr/lib/vst/Marlune.ini"},
        {"/usr/lib/vst/Marlune.so.1", "/usr/lib/vst/Marlune.so.ini"},
        {"/usr/lib/vst/Marlune", "/usr/lib/vst/Marlune.ini"},
        {"/opt/vst.d/Marlune", "/opt/vst.d/Marlune.ini"},
        {"C:\\Program Files\\Vst.d\\Marlune.dll", "C:\\Program Files\\Vst.d\\Marlune.ini"},
        {"C:\\Vst.d\\Marlune", "C:\\Vst.d\\Marlune.ini"},
        {"Marlune.so", "Marlune.ini"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MidiCcMap::settingsPathFor(c.module), c.settings);
}

TEST(MidiCcMap, WithoutAPathTheFileLiesBesideTheModule) {
    std::string path;
    {
        const MidiCcMap map(kParamCount, kParamTable);
        // The copy is taken while the map is alive; the end of the scope then writes the file
        // checked below.
        path = map.settingsPath();
    }
    // These tests link the engine into their executable, so the module is the test program.
    const fs::path file = path;
    EXPECT_TRUE(file.is_absolute()) << path;
    EXPECT_EQ(file.filename(), "engine_tests.ini");
    EXPECT_TRUE(fs::is_regular_file(file.parent_path() / "engine_tests")) << path;
    // Other test processes share this file and rewrite it key by key, so only its start is sure.
    EXPECT_EQ(contents(file).rfind("[midicc]", 0), 0u);
}

}  // namespace
