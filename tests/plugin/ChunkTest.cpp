// The plug-in's state as host chunks, through the binary interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/plugin/LoadedPlugin.h"

namespace {

// Positions in the plug-in's parameter list. The same numbers index the entries of a program
// chunk, which come in parameter order, so a parameter added or moved there changes both uses.
constexpr int kVolume = 0, kPan = 1, kMod = 2, kOsc3Frm = 12, kOsc1Tun = 5, kRelease = 40,
              kIntensity = 67;

// Each test gets its own instance from SetUp, so nothing a test sets reaches the next one. The
// helpers carry chunks both ways through the dispatcher: getChunk and setChunk move raw bytes,
// entries and textChunk translate between those bytes and lists of "Name=value" text.
class Chunks : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = loadMarlune();
        // A fatal failure here makes GoogleTest skip the test body, so the tests may use the
        // plug-in without checking it again.
        ASSERT_TRUE(plugin);
    }
    // The plug-in hands back a pointer through data and answers with the size in bytes; index 1
    // asks for the current program, 0 for the whole bank. The bytes are copied and the pointer is
    // not freed here, so a saved chunk stays as it was while the test goes on changing parameters.
    std::vector<unsigned char> getChunk(bool isPreset) {
        void* data = nullptr;
        const VstIntPtr size = plugin->dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
        const auto* bytes = static_cast<unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    // The host's bytes in a heap block of exactly their size, so the sanitized build sees any
    // read past the size it was given (a vector may hold more than its size).
    VstIntPtr setChunk(const std::vector<unsigned char>& chunk, bool isPreset) {
        const auto exact = std::make_unique<unsigned char[]>(chunk.size());
        std::copy(chunk.begin(), chunk.end(), exact.get());
        return plugin->dispatch(effSetChunk, isPreset ? 1 : 0,
                                static_cast<VstIntPtr>(chunk.size()), exact.get());
    }
    // Splits a chunk after its four-byte ID word. Each entry ends in a zero, and a zero where the
    // next one would begin ends the list: "Pan=3f028f5c" has 12 characters, so the index moves on
    // by 13. The last entry must have its zero inside the chunk, since the string is built by
    // reading up to it.
    static std::vector<std::string> entries(const std::vector<unsigned char>& chunk) {
        std::vector<std::string> result;
        size_t i = 4;
        while (i < chunk.size() && chunk[i] != 0) {
            std::string entry(reinterpret_cast<const char*>(&chunk[i]));
            i += entry.size() + 1;
            result.push_back(entry);
        }
        return result;
    }
    // The reverse of entries: ID word, each entry with its zero, then one more zero to end the
    // list. A list of just "Pan=3f000000" gives 4 + 12 + 1 + 1 = 18 bytes. Tests that shorten the
    // result rely on those last two zeros.
    static std::vector<unsigned char> textChunk(const std::vector<std::string>& list) {
        std::vector<unsigned char> chunk = {'5', '1', '9', '7'};
        for (const auto& entry : list) {
            chunk.insert(chunk.end(), entry.begin(), entry.end());
            chunk.push_back(0);
        }
        chunk.push_back(0);
        return chunk;
    }
    std::unique_ptr<HostedPlugin> plugin;
};

// Values are written as the eight hexadecimal digits of the float's bits, so a chunk keeps a
// parameter exactly and the test can compare text.
TEST_F(Chunks, ProgramChunkBytes) {
    plugin->setParameter(kIntensity, 1.0f);
    const auto chunk = getChunk(true);
    ASSERT_EQ(chunk.size(), 2164u);
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "5197");  // 0x37393135, little-endian
    const auto list = entries(chunk);
    ASSERT_EQ(list.size(), 68u);
    EXPECT_EQ(list[kVolume], "Volume=3f4ccccd");  // 0.8
    EXPECT_EQ(list[kPan], "Pan=3f028f5c");        // 0.51
    EXPECT_EQ(list[kMod], "Mod=00000000");
    EXPECT_EQ(list[3], "BndRng=3f800000");
    EXPECT_EQ(list[kOsc1Tun], "Osc1Tun=3f000000");
    EXPECT_EQ(list[kIntensity], "Intensity=3f800000");
    // Counts the ID word and every entry with its zero; the rest of the fixed size, the zero that
    // ends the list included, has to be zero.
    size_t used = 4;
    for (const auto& entry : list) used += entry.size() + 1;
    for (size_t i = used; i < chunk.size(); ++i) ASSERT_EQ(chunk[i], 0) << i;
}

TEST_F(Chunks, BankChunkBytes) {
    const auto chunk = getChunk(false);
    ASSERT_EQ(chunk.size(), 21748u);
    const auto list = entries(chunk);
    // Each program takes 69 entries: its name, then its 68 parameters, all with the program number
    // in front as two hexadecimal digits. Parameter i of program p is therefore entry 69 * p + 1 +
    // i, and Intensity of program 15 is 69 * 15 + 68.
    ASSERT_EQ(list.size(), 16u * 69u);
    EXPECT_EQ(list[0], "00_Name_=Default");
    EXPECT_EQ(list[1], "00Volume=3f4ccccd");
    EXPECT_EQ(list[69], "01_Name_=Analog");
    EXPECT_EQ(list[69 * 15], "0f_Name_=Default");
    EXPECT_EQ(list[69 * 15 + 68], "0fIntensity=3f000000");
}

TEST_F(Chunks, TheFactoryBankIsLoadedAtCreation) {
    const char* names[] = {"Default", "Analog", "Crispy",        "WithCarrier", "LowTone", "Toy",
                           "WetTone", "Rough",  "FreqMod",       "WiredHighTone", "Noise", "HPF",
                           "Growl",   "DeepChorus", "Default", "Default"};
    // Names are read by index, without selecting the programs, so the current program must still
    // be 0 afterwards.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(plugin->programNameIndexed(i), names[i]) << i;
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->programName(), "Default");
    EXPECT_EQ(plugin->getParameter(kPan), 0.51f);
    EXPECT_EQ(plugin->getParameter(kMod), 0.0f);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.8f);
    // These two share the name "Default" with program 0 but not its values: Pan is 0.5 here and
    // 0.51 there.
    for (int p : {14, 15}) {
        plugin->setProgram(p);
        EXPECT_EQ(plugin->getParameter(kPan), 0.5f);
        EXPECT_EQ(plugin->getParameter(19), 0.2f);  // Lfo1Form
        EXPECT_EQ(plugin->getParameter(28), 0.2f);  // Lfo2Form
        for (int zero : {21, 30, 26, 35, kMod}) EXPECT_EQ(plugin->getParameter(zero), 0.0f) << zero;
    }
}

TEST_F(Chunks, ProgramChunkRoundTripKeepsTheName) {
    plugin->setParameter(kRelease, 0.3f);
    // 0.75 is 36/48, a whole step of the 48 this parameter is expected to snap to in the older
    // float form.
    plugin->setParameter(kOsc1Tun, 0.75f);
    const auto saved = getChunk(true);
    plugin->setParameter(kRelease, 0.9f);
    plugin->setParameter(kOsc1Tun, 0.0f);
    // A program chunk has no name entry, so a name given after saving must survive the load. The
    // array is there because the dispatcher takes a pointer to writable memory.
    char name[] = "Mine";
    plugin->dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(setChunk(saved, true), 1);
    EXPECT_EQ(plugin->getParameter(kRelease), 0.3f);
    EXPECT_EQ(plugin->getParameter(kOsc1Tun), 0.75f);
    EXPECT_EQ(plugin->programName(), "Mine");
}

TEST_F(Chunks, BankChunkRoundTripRestoresEveryProgramAndKeepsTheIndex) {
    for (int p = 0; p < 16; ++p) {
        plugin->setProgram(p);
        // Sixteenths are exact in a float, so the values can be compared for equality after the
        // trip through text.
        plugin->setParameter(kRelease, static_cast<float>(p) / 16.0f);
        char name[32];
        std::snprintf(name, sizeof(name), "Program %d", p);
        plugin->dispatch(effSetProgramName, 0, 0, name);
    }
    const auto saved = getChunk(false);
    // A second instance still holds the factory bank, so every edited name and value found in it
    // must have come from the chunk. It stands at program 3 before the load: the index has to stay
    // while the value read there becomes 3/16.
    auto other = loadMarlune();
    ASSERT_TRUE(other);
    other->setProgram(3);
    ASSERT_EQ(other->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(saved.size()),
                              const_cast<unsigned char*>(saved.data())),
              1);
    EXPECT_EQ(other->program(), 3);
    EXPECT_EQ(other->getParameter(kRelease), 3.0f / 16.0f);
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(other->programNameIndexed(p), "Program " + std::to_string(p));
        other->setProgram(p);
        EXPECT_EQ(other->getParameter(kRelease), static_cast<float>(p) / 16.0f);
    }
}

TEST_F(Chunks, TextEntriesAreReadLeniently) {
    testing::internal::CaptureStderr();
    const VstIntPtr answer = setChunk(textChunk({
                                          "volume=3f000000",      // keys ignore case
                                          "Release",              // no '=': skipped
                                          "Cutoff=zz",            // not hexadecimal: ignored
                                          "Reso=3E8",             // fewer digits, upper case
                                          "Glide=3f0000001234",   // only 8 digits read
                                          "Nothing=3f000000",     // no such parameter
                                      }),
                                      true);
    EXPECT_EQ(answer, 1);
    // Only a well-formed entry with an unknown name is reported; the one without '=' and the one
    // with bad digits pass in silence.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NotFound: Nothing\n");
    EXPECT_EQ(plugin->getParameter(kVolume), 0.5f);
    EXPECT_EQ(plugin->getParameter(37), 1.0f);  // Cutoff unchanged
    // Short digits are read as a number, not filled up on the right: 3E8 is the bit pattern 1000,
    // a tiny positive float.
    EXPECT_EQ(plugin->getParameter(38), std::bit_cast<float>(0x3E8u));
    EXPECT_EQ(plugin->getParameter(42), 0.5f);

    // Prefixes are hexadecimal, so "10" means program 16, one past the last. The bad entries stand
    // around good ones for program 2, which must still be applied.
    setChunk(textChunk({"10Release=3f000000", "xx_Name_=x", "02_Name_=A name that is far too long",
                        "02Release=3f000000", "7=1"}),
             false);
    EXPECT_EQ(plugin->programNameIndexed(2), "A name that is far too ");  // 23 characters
    EXPECT_EQ(plugin->programNameIndexed(0), "Default");
    plugin->setProgram(2);
    EXPECT_EQ(plugin->getParameter(kRelease), 0.5f);
}

// Its 16 x 69 keys all carry the program prefix: one message for them all.
TEST_F(Chunks, ABankChunkOfferedAsAProgramFindsNoKey) {
    auto bank = getChunk(false);
    // Set after the bank was taken, so the value differs from the Volume stored in it and would
    // change if any of its entries were applied.
    plugin->setParameter(kVolume, 0.25f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(setChunk(bank, true), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NotFound: 00_Name_ (and 1103 more)\n");
    EXPECT_EQ(plugin->getParameter(kVolume), 0.25f);
}

// Entries named Junk0, Junk1, ... up to count, with prefix before each name.
std::vector<std::string> junkEntries(const std::string& prefix, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back(prefix + "Junk" + std::to_string(i) + "=0");
    return list;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct UnknownKeysCase {
    const char* name;
    bool isPreset;
    int junk;              // unknown entries between the known ones
    const char* reported;  // the whole of standard error
};

class UnknownKeys : public Chunks, public ::testing::WithParamInterface<UnknownKeysCase> {};

// A damaged chunk says "NotFound" once, naming its first unknown key and how many others there
// were, and still applies every entry it knows.
TEST_P(UnknownKeys, AreReportedOnceAndTheRestStillApplies) {
    const UnknownKeysCase& c = GetParam();
    // Program 0 is current in a new instance, so the values checked with getParameter are the ones
    // this prefix addresses.
    const std::string prefix = c.isPreset ? "" : "00";
    std::vector<std::string> list = {prefix + "Volume=3f000000"};
    if (!c.isPreset) list.push_back("00_Name_=Damaged");
    for (const std::string& entry : junkEntries(prefix, c.junk)) list.push_back(entry);
    // Placed behind the unknown entries, so it is applied only if reading goes on past them.
    list.push_back(prefix + "Cutoff=3e800000");
    if (!c.isPreset) list.push_back("1fJunk=0");  // no such program: ignored, not counted
    testing::internal::CaptureStderr();
    EXPECT_EQ(setChunk(textChunk(list), c.isPreset), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.reported);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.5f);
    EXPECT_EQ(plugin->getParameter(37), 0.25f);  // Cutoff
    if (!c.isPreset) {
        EXPECT_EQ(plugin->programNameIndexed(0), "Damaged");
    }
}

// The count in the message leaves out the key it names: 42 unknown entries give "and 41 more", and
// a single one gives no count.
INSTANTIATE_TEST_SUITE_P(
    Plugin, UnknownKeys,
    ::testing::Values(UnknownKeysCase{"ProgramNone", true, 0, ""},
                      UnknownKeysCase{"ProgramOne", true, 1, "NotFound: Junk0\n"},
                      UnknownKeysCase{"ProgramTwo", true, 2, "NotFound: Junk0 (and 1 more)\n"},
                      UnknownKeysCase{"ProgramMany", true, 42, "NotFound: Junk0 (and 41 more)\n"},
                      UnknownKeysCase{"BankNone", false, 0, ""},
                      UnknownKeysCase{"BankOne", false, 1, "NotFound: Junk0\n"},
                      UnknownKeysCase{"BankMany", false, 1000, "NotFound: Junk0 (and 999 more)\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// The message keeps 283 characters of a key, as the chunk reader always has.
TEST_F(Chunks, ALongUnknownKeyIsCutInItsMessage) {
    const std::string key(300, 'k');
    testing::internal::CaptureStderr();
    // The same key twice counts twice: the message counts entries, not different names.
    setChunk(textChunk({key + "=0", key + "=0"}), true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "NotFound: " + std::string(283, 'k') + " (and 1 more)\n");
}

TEST_F(Chunks, NothingIsReadPastTheByteSize) {
    plugin->setParameter(kVolume, 0.25f);
    // The last entry has no terminating zero inside the given size: it is not applied.
    auto chunk = textChunk({"Pan=3f000000", "Volume=3f800000"});
    // Takes off the zero that ends the list and the one that ends Volume, so the chunk stops right
    // after the last digit. Pan before it is complete and still applies.
    chunk.resize(chunk.size() - 2);
    EXPECT_EQ(setChunk(chunk, true), 1);
    EXPECT_EQ(plugin->getParameter(kPan), 0.5f);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.25f);
    // The zero that would end the last entry lies just past the given size: still not read.
    auto closedBehind = textChunk({"Volume=3f800000"});
    // Goes round setChunk on purpose: its exact copy would leave out the zero that has to lie just
    // behind the given size.
    plugin->dispatch(effSetChunk, 1, static_cast<VstIntPtr>(closedBehind.size() - 2),
                     closedBehind.data());
    EXPECT_EQ(plugin->getParameter(kVolume), 0.25f);

    // Three bytes cannot hold the ID word, and a null pointer is refused whatever size comes with
    // it.
    EXPECT_EQ(setChunk({'5', '1', '9'}, true), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, 2164, nullptr), 0);

    // Random bytes behind a valid ID word: no crash, values stay in range.
    std::mt19937 random(7);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 50; ++round) {
        std::vector<unsigned char> noise(1 + random() % 3000);
        // About three bytes in four lie between 'A' and 'h', the rest can be anything, zeros and
        // '=' included. The fixed seed gives the same rounds on every run.
        for (auto& byte : noise) byte = static_cast<unsigned char>(random() % 4 ? 'A' + random() % 40 : random() % 256);
        noise.insert(noise.begin(), {'5', '1', '9', '7'});
        setChunk(noise, round % 2 == 0);
    }
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 68; ++i) {
        // A value that is not a number fails both comparisons, so this loop catches it too.
        EXPECT_GE(plugin->getParameter(i), 0.0f) << i;
        EXPECT_LE(plugin->getParameter(i), 1.0f) << i;
    }
}

TEST_F(Chunks, NotANumberNeverBecomesAParameterValue) {
    // These are the bits of a quiet NaN. The entry is not skipped: Volume goes from 0.8 to 0.
    EXPECT_EQ(setChunk(textChunk({"Volume=7fc00000"}), true), 1);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.0f);
}

// Builds the older binary form: value i lies at byte 4 + 4 * i, and the loop stops before a value
// would cross the end. Everything else, the first four bytes included, stays 0xEE, so the chunk
// does not begin with the text form's ID word.
std::vector<unsigned char> floatForm(size_t size, const std::vector<float>& values) {
    std::vector<unsigned char> chunk(size, 0xEE);
    for (size_t i = 0; i < values.size() && 8 + 4 * i <= size; ++i)
        std::memcpy(&chunk[4 + 4 * i], &values[i], 4);
    return chunk;
}

// As a program only 1204 bytes are accepted; one byte more, or the bank's 3604, is refused with 0.
TEST_F(Chunks, OlderFloatFormsAreRecognisedByTheirExactSize) {
    std::vector<float> values(40);
    for (int i = 0; i < 40; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) / 64.0f;
    plugin->setParameter(50, 0.125f);  // beyond the 40 values of the old form
    EXPECT_EQ(setChunk(floatForm(1205, values), true), 0);
    EXPECT_EQ(plugin->getParameter(1), 0.51f) << "a wrong size changes nothing";
    EXPECT_EQ(setChunk(floatForm(3604, values), true), 0);

    EXPECT_EQ(setChunk(floatForm(1204, values), true), 1);
    EXPECT_EQ(plugin->getParameter(1), 1.0f / 64.0f);
    EXPECT_EQ(plugin->getParameter(39), 39.0f / 64.0f);
    EXPECT_EQ(plugin->getParameter(kOsc3Frm), 1.0f - 12.0f / 64.0f);  // stored inverted
    EXPECT_EQ(plugin->getParameter(50), 0.125f);
    // The stored value is cut down to a 48th: 5/64 * 48 is 3.75, which becomes 3, so the parameter
    // reads 3/48.
    EXPECT_EQ(plugin->getParameter(kOsc1Tun), std::trunc(5.0f / 64.0f * 48.0f) / 48.0f);
}

TEST_F(Chunks, OlderFloatBank) {
    // The 40 values of each program follow one another, program p starting at 40 * p. All of them
    // are p/32, so a wrong stride would show as another program's value.
    std::vector<float> values(16 * 40);
    for (int p = 0; p < 16; ++p)
        for (int i = 0; i < 40; ++i)
            values[static_cast<size_t>(40 * p + i)] = static_cast<float>(p) / 32.0f;
    plugin->setProgram(4);
    EXPECT_EQ(setChunk(floatForm(1204, values), false), 0);
    EXPECT_EQ(setChunk(floatForm(3604, values), false), 1);
    EXPECT_EQ(plugin->program(), 4);
    EXPECT_EQ(plugin->getParameter(kVolume), 4.0f / 32.0f);
    EXPECT_EQ(plugin->getParameter(kOsc3Frm), 1.0f - 4.0f / 32.0f);
    plugin->setProgram(9);
    EXPECT_EQ(plugin->getParameter(kVolume), 9.0f / 32.0f);
    EXPECT_EQ(plugin->programNameIndexed(9), "WiredHighTone");  // names are not in the float form
}

TEST_F(Chunks, MidiProgramNames) {
    MidiProgramName name{};
    // 127 is the last index that gets an answer. Every slot goes by the same name and reports MIDI
    // program 0.
    name.thisProgramIndex = 127;
    EXPECT_EQ(plugin->dispatch(effGetMidiProgramName, 3, 0, &name), 1);
    EXPECT_STREQ(name.name, "Basic");
    EXPECT_EQ(name.midiProgram, 0);
    EXPECT_EQ(name.midiBankMsb, -1);
    EXPECT_EQ(name.midiBankLsb, -1);
    EXPECT_EQ(name.parentCategoryIndex, 0);
    name.thisProgramIndex = 128;
    EXPECT_EQ(plugin->dispatch(effGetMidiProgramName, 3, 0, &name), 0);

    MidiProgramName current{};
    // The answer follows the index passed in, not the plug-in's own program, which is still 0.
    // Index 16, one past the last channel, and a null pointer both give -1.
    EXPECT_EQ(plugin->dispatch(effGetCurrentMidiProgram, 5, 0, &current), 5);
    EXPECT_EQ(current.thisProgramIndex, 5);
    EXPECT_STREQ(current.name, "Basic");
    EXPECT_EQ(plugin->dispatch(effGetCurrentMidiProgram, 16, 0, &current), -1);
    EXPECT_EQ(plugin->dispatch(effGetCurrentMidiProgram, 0, 0, nullptr), -1);

    MidiProgramCategory category{};
    EXPECT_EQ(plugin->dispatch(effGetMidiProgramCategory, 0, 0, &category), 1);
    EXPECT_STREQ(category.name, "None");
    EXPECT_EQ(category.parentCategoryIndex, -1);
    EXPECT_EQ(plugin->dispatch(effHasMidiProgramsChanged, 0), 0);

    MidiKeyName key{};
    // Filled beforehand to show that the call clears the name and flags even though it answers 0.
    std::strcpy(key.keyName, "old");
    key.flags = 7;
    EXPECT_EQ(plugin->dispatch(effGetMidiKeyName, 0, 0, &key), 0);
    EXPECT_STREQ(key.keyName, "");
    EXPECT_EQ(key.flags, 0);
    EXPECT_EQ(plugin->dispatch(effBeginSetProgram), 1);
    EXPECT_EQ(plugin->dispatch(effEndSetProgram), 1);
}

}  // namespace
