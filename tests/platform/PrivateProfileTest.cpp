// The settings-file reader and writer, on small files in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/os/PrivateProfile.h"

namespace {

namespace fs = std::filesystem;

// Runs the integer reader and the string writer on real files inside a folder that each test
// creates and removes. Reading tests put exact bytes into a file and check the number that comes
// back. Writing tests compare the whole file afterwards, and several also list the folder, so a
// change to another line or a leftover temporary file shows up. The table tests reuse one file
// name, since putting new text there replaces the old.
class PrivateProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // create_directory answers false when the folder already exists, so the loop draws again
        // until it has made one itself. Two runs at the same time therefore never share a folder.
        do {
            folder = fs::temp_directory_path() / ("marlune-profile-" + std::to_string(random()));
        } while (!fs::create_directory(folder));
    }

    void TearDown() override {
        // The error_code overloads do not throw, which matters because most tests never create
        // "locked".
        std::error_code ignored;
        // Entries cannot be deleted from a folder that lacks write permission, so the rights must
        // come back before remove_all.
        fs::permissions(folder / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string put(const std::string& bytes, const std::string& name = "settings.ini") const {
        const fs::path file = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Binary mode keeps "\r\n" as given, and opening the
        // file drops its earlier contents.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    // A file that cannot be opened gives an empty string here, not an error.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Paths are relative to the scratch folder and include subfolders. The set makes the result
    // independent of the order in which the system lists entries.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            names.insert(entry.path().lexically_relative(folder).string());
        }
        return names;
    }

    // Replaces settings.ini with the text and looks up one fixed key. The default is 57, so in the
    // tables 57 stands for "not found" and another number for a key that was found.
    int cutoff(const std::string& text) const {
        return getPrivateProfileInt("midicc", "Cutoff", 57, put(text).c_str());
    }

    fs::path folder;
};

struct ReadCase {
    std::string text;
    int expected;
};

TEST_F(PrivateProfileTest, FindsTheKeyWhateverTheLineEndsCaseAndSpacing) {
    const ReadCase cases[] = {
        {"[midicc]\nCutoff=74\n", 74},
        {"[midicc]\r\nCutoff=74\r\n", 74},
        {"[midicc]\nCutoff=74", 74},
        {"[MIDICC]\ncUTOFF=74\n", 74},
        {"  [ MidiCC ]  \r\n\t Cutoff \t=  74 \t\r\n", 74},
        {"[midicc]\nReso=3\n\n\nCutoff=74\n", 74},
        {"; tuned by hand\n[other]\nCutoff=1\n[midicc]\nCutoff=74\n[third]\nCutoff=2\n", 74},
        {"[midicc]\nCutoff=74\nCutoff=75\n", 74},  // the first line of a key counts
        {"[midicc]\nCutoff==5\n", 0},              // the value is "=5"
    };
    for (const ReadCase& c : cases) EXPECT_EQ(cutoff(c.text), c.expected) << c.text;
}

TEST_F(PrivateProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
    const ReadCase cases[] = {
        {"", 57},
        {"[other]\nCutoff=74\n", 57},
        {"Cutoff=74\n[midicc]\n", 57},   // before any section
        {"[midicc\nCutoff=74\n", 57},    // no ']': not a section header
        {"[midicc]\nReso=74\n", 57},
        {"[midicc]\nCutoff\n", 57},      // no '=': not a key line
        {"[midicc]\nCut off=74\n", 57},
        {"[midicc]\n;Cutoff=74\n", 57},  // its key is ";Cutoff"
    };
    for (const ReadCase& c : cases) EXPECT_EQ(cutoff(c.text), c.expected) << c.text;

    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", 57, (folder / "none.ini").c_str()), 57);
    // The path names a folder, which must behave like a missing file. The default of -1 shows that
    // a negative default comes back unchanged.
    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", -1, folder.c_str()), -1);
    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", 57, ""), 57);
    const std::string path = put("[midicc]\nCutoff=74\n");
    // The file does hold the key, so 57 here can only come from the null argument.
    EXPECT_EQ(getPrivateProfileInt(nullptr, "Cutoff", 57, path.c_str()), 57);
    EXPECT_EQ(getPrivateProfileInt("midicc", nullptr, 57, path.c_str()), 57);
    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", 57, nullptr), 57);
}

// One sign is accepted, then digits up to the first other character. A key that is present but has
// no digits gives 0, not the default. Larger numbers keep their low 32 bits, read as signed:
// 2147483648 is 2^31 and becomes INT_MIN.
TEST_F(PrivateProfileTest, ReadsLeadingDigitsWrappingAt32Bits) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"74", 74},
        {"-1", -1},
        {"+12", 12},
        {"007", 7},
        {"12abc", 12},
        {"3 4", 3},
        {"1.9", 1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"4294967295", -1},            // 2^32 - 1
        {"4294967296", 0},             // 2^32
        {"4294967297", 1},
        {"-2147483649", INT_MAX},      // -(2^31 + 1) + 2^32
        {"99999999999999999999", 1661992959},  // 10^20 - 1 = 23283064365 * 2^32 + 1661992959
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutoff(std::string("[midicc]\nCutoff=") + c.value + "\n"), c.expected)
            << c.value;
    }
}

TEST_F(PrivateProfileTest, BinaryBytesAndHugeLinesAreReadAsText) {
    // The length is spelled out because the text holds zero bytes, at which a plain C string would
    // end. The final newline lets the next key start on its own line, and the '[' is not first on
    // its line, so it does not end the section.
    const std::string binary("\x00\xff\xfe=\x01\n\x80\x81\x82\r\n\x1a\x00[\x00]\n", 17);
    EXPECT_EQ(cutoff("[midicc]\n" + binary + "Cutoff=74\n" + binary), 74);
    // The literal is split because a hex escape takes every hex digit that follows, so "\xff12"
    // would not be the byte 0xff and then "12".
    EXPECT_EQ(cutoff("[midicc]\nCutoff=\xff" "12\n"), 0);
    EXPECT_EQ(cutoff(binary + binary), 57);

    const std::string line(100000, 'x');
    EXPECT_EQ(cutoff("[midicc]\n" + line + "\nCutoff=74\n"), 74);
    EXPECT_EQ(cutoff("[midicc]\nCutoff=74" + std::string(100000, ' ') + "\n"), 74);
    // The long name is simply a different section, so its key must not be found.
    EXPECT_EQ(cutoff("[" + line + "]\nCutoff=74\n"), 57);
    // Leading zeros add nothing to the number, so their count cannot make it overflow.
    EXPECT_EQ(cutoff("[midicc]\nCutoff=" + std::string(100000, '0') + "9\n"), 9);
}

struct WriteCase {
    std::string before;
    std::string after;
};

TEST_F(PrivateProfileTest, WritingChangesOnlyTheKeysLine) {
    // The rows fix where and how the line is written. A replaced line loses its spaces but keeps
    // its spelling of the key, and only the first of two equal keys changes. A new key goes after
    // the section's last non-blank line, and a new section goes to the end behind one blank line.
    // Added lines use the file's own line ends, and an unfinished last line is finished first.
    const WriteCase cases[] = {
        {"[midicc]\nCutoff=57\n", "[midicc]\nCutoff=74\n"},
        {"; keep me\n[MidiCC]\n  cutoff = 57  \nReso=3\n",
         "; keep me\n[MidiCC]\ncutoff=74\nReso=3\n"},
        {"[midicc]\r\nCutoff=57\r\nReso=3\r\n", "[midicc]\r\nCutoff=74\r\nReso=3\r\n"},
        {"[midicc]\nCutoff=57\nCutoff=58\n", "[midicc]\nCutoff=74\nCutoff=58\n"},
        {"[midicc]\nReso=3\n\n[other]\nX=1\n", "[midicc]\nReso=3\nCutoff=74\n\n[other]\nX=1\n"},
        {"[midicc]\nReso=3", "[midicc]\nReso=3\nCutoff=74\n"},
        {"[midicc]\r\nReso=3\r\n", "[midicc]\r\nReso=3\r\nCutoff=74\r\n"},
        {"[midicc]\n", "[midicc]\nCutoff=74\n"},
        {"[other]\nCutoff=1\n[midicc]\n[third]\nCutoff=2\n",
         "[other]\nCutoff=1\n[midicc]\nCutoff=74\n[third]\nCutoff=2\n"},
        {"[other]\nX=1\n", "[other]\nX=1\n\n[midicc]\nCutoff=74\n"},
        {"[other]\nX=1", "[other]\nX=1\n\n[midicc]\nCutoff=74\n"},
        {"[other]\r\nX=1\r\n\r\n", "[other]\r\nX=1\r\n\r\n[midicc]\r\nCutoff=74\r\n"},
    };
    for (const WriteCase& c : cases) {
        const std::string path = put(c.before);
        EXPECT_TRUE(writePrivateProfileString("midicc", "Cutoff", "74", path.c_str())) << c.before;
        EXPECT_EQ(contents(path), c.after) << c.before;
        EXPECT_EQ(listing(), std::set<std::string>{"settings.ini"}) << c.before;
    }
}

TEST_F(PrivateProfileTest, WritingCreatesTheFileAndKeepsOtherBytes) {
    const fs::path path = folder / "new.ini";
    EXPECT_TRUE(writePrivateProfileString("midicc", "Cutoff", "74", path.c_str()));
    // A new file starts directly with the section, without a blank line before it, and uses "\n".
    EXPECT_EQ(contents(path), "[midicc]\nCutoff=74\n");

    const std::string binary("\x00\xff\xfe=\x01\n\x80\x81\x82\r\n", 11);
    const std::string line(100000, 'x');
    const std::string kept = put("[bin]\n" + binary + line + "\n");
    EXPECT_TRUE(writePrivateProfileString("midicc", "Cutoff", "74", kept.c_str()));
    // The old bytes mix "\n" and "\r\n", and they stay as they are while the added lines end in
    // "\n".
    EXPECT_EQ(contents(kept), "[bin]\n" + binary + line + "\n\n[midicc]\nCutoff=74\n");
    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", 57, kept.c_str()), 74);
}

TEST_F(PrivateProfileTest, WritingKeepsTheFilesMode) {
    const std::string path = put("[midicc]\nCutoff=57\n");
    // This is mode 0640. A writer that swaps in a new file has to carry the mode over, or the
    // settings would take on the default rights.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    EXPECT_TRUE(writePrivateProfileString("midicc", "Cutoff", "74", path.c_str()));
    EXPECT_EQ(fs::status(path).permissions(), mode);
}

TEST_F(PrivateProfileTest, ManyKeysWrittenOneAtATimeReadBack) {
    const std::string path = (folder / "many.ini").string();
    for (int i = 0; i < 68; ++i) {
        const std::string key = "Key" + std::to_string(i);
        // The values run from -1 to 200, so the default of 1000 used when reading back cannot pass
        // for a stored one.
        const std::string value = std::to_string(i * 3 - 1);
        EXPECT_TRUE(writePrivateProfileString("midicc", key.c_str(), value.c_str(), path.c_str()));
    }
    for (int i = 0; i < 68; ++i) {
        // The key is read in lower case though it was written as "Key". Names must also match
        // whole, since "Key1" is the beginning of "Key10".
        const std::string key = "key" + std::to_string(i);
        EXPECT_EQ(getPrivateProfileInt("MidiCC", key.c_str(), 1000, path.c_str()), i * 3 - 1)
            << key;
    }
    const std::string text = contents(path);
    // One section line and 68 key lines: no write repeated the section or left a blank line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 69);
    EXPECT_EQ(text.substr(0, 19), "[midicc]\nKey0=-1\nKe");
}

TEST_F(PrivateProfileTest, UnwritablePlacesReturnFalseAndLeaveNothing) {
    // A plain file, used below as if it were a folder on the path.
    put("not a folder", "plain");
    const fs::path places[] = {
        folder / "missing" / "settings.ini",
        folder / "plain" / "settings.ini",
        folder,  // a folder where the file should be
    };
    for (const fs::path& place : places) {
        EXPECT_FALSE(writePrivateProfileString("midicc", "Cutoff", "74", place.c_str())) << place;
        // The missing parent folder must not be created either, so the listing still holds one
        // name.
        EXPECT_EQ(listing(), std::set<std::string>{"plain"}) << place;
        EXPECT_EQ(contents(folder / "plain"), "not a folder");
    }
    EXPECT_FALSE(writePrivateProfileString("midicc", "Cutoff", "74", ""));
}

// What the reader would never find again is refused, and the file stays as it was: spaces around
// the section or the key are trimmed away on reading, and a bracketed key reads as a section.
TEST_F(PrivateProfileTest, WritesThatWouldNotReadBackAreRefused) {
    const std::string before = "[midicc]\nCutoff=57\n";
    const fs::path path = put(before);
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{" midicc ", "Cutoff"}, {"midicc", " Volume "}, {"midicc", "[Pan]"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, "7", path.c_str())) << c.key;
        EXPECT_EQ(contents(path), before) << c.key;
    }
}

TEST_F(PrivateProfileTest, ReadOnlyFolderAndUnreadableFileRefuseTheWrite) {
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    const fs::path file = locked / "settings.ini";
    std::ofstream(file, std::ios::binary) << "[midicc]\nCutoff=57\n";
    fs::permissions(file, fs::perms::none);
    // Comes after the file is created, which needs write permission on the folder. Read and
    // execute stay, so the file can still be reached but no entry can be added beside it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // A user such as root can write despite the mode, and then the refusals below would not
    // happen. The attempt to create a file finds that out.
    if (std::ofstream(locked / "probe")) GTEST_SKIP() << "permissions do not bind this user";

    EXPECT_FALSE(writePrivateProfileString("midicc", "Cutoff", "74", file.c_str()));
    EXPECT_EQ(getPrivateProfileInt("midicc", "Cutoff", 57, file.c_str()), 57);
    fs::permissions(locked, fs::perms::owner_all);
    // Writable folder, unreadable file: replacing it would lose what it holds.
    EXPECT_FALSE(writePrivateProfileString("midicc", "Cutoff", "74", file.c_str()));
    EXPECT_EQ(listing(), (std::set<std::string>{"locked", "locked/settings.ini"}));
    // The file has to be readable again before its bytes can be compared.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(contents(file), "[midicc]\nCutoff=57\n");
}

// A key with '=' would be read back as a shorter key, "Cut" with the value "off", and a line break
// in any part would split the entry over two lines. The file must stay untouched in each case.
TEST_F(PrivateProfileTest, ArgumentsThatCannotRoundTripAreRefused) {
    const std::string path = put("[midicc]\nCutoff=57\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {nullptr, "Cutoff", "74"}, {"midicc", nullptr, "74"}, {"midicc", "Cutoff", nullptr},
        {"midicc", "", "74"},      {"midicc", "Cut=off", "74"}, {"midicc", "Cutoff", "7\n4"},
        {"midicc", "Cut\roff", "74"}, {"mid\nicc", "Cutoff", "74"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, c.value, path.c_str()));
        EXPECT_EQ(contents(path), "[midicc]\nCutoff=57\n");
    }
    EXPECT_FALSE(writePrivateProfileString("midicc", "Cutoff", "74", nullptr));
}

}  // namespace
