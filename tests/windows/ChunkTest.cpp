// Host chunks through Marlune.dll: the Linux build's text, and round trips restoring every byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

// Saves and restores plugin state through the effGetChunk and effSetChunk opcodes, on an instance
// loaded anew for each test. Two tests pin the text layout, an ID word followed by zero-terminated
// name=value entries; the others save a chunk, disturb the state and load the chunk back, the last
// one into a second instance. These parameter indices are also the positions of the entries in a
// program chunk.
constexpr int kVolume = 0, kOsc1Tun = 5, kCutoff = 37, kRelease = 40;

class WinChunks : public testing::Test {
protected:
    void SetUp() override {
        plugin = copy.load();
        ASSERT_TRUE(plugin);
    }
    // The plugin hands out a pointer to its own memory, so the bytes are copied at once and can be
    // compared after later calls. A null pointer or a size of zero or less gives an empty vector.
    std::vector<unsigned char> getChunk(bool isPreset) {
        void* data = nullptr;
        const VstIntPtr size = plugin->dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
        const auto* bytes = static_cast<const unsigned char*>(data);
        return bytes && size > 0 ? std::vector<unsigned char>(bytes, bytes + size)
                                 : std::vector<unsigned char>{};
    }
    // Takes the chunk by value because dispatch wants a mutable pointer; the caller's saved bytes
    // stay intact for the comparison afterwards.
    VstIntPtr setChunk(std::vector<unsigned char> chunk, bool isPreset) {
        return plugin->dispatch(effSetChunk, isPreset ? 1 : 0,
                                static_cast<VstIntPtr>(chunk.size()), chunk.data());
    }
    // The zero-terminated entries after the ID word, up to the first empty one.
    static std::vector<std::string> entries(const std::vector<unsigned char>& chunk) {
        std::vector<std::string> list;
        // Starts past the four ID bytes and steps over each terminator: "Volume=3f4ccccd" has 15
        // characters, so the next entry begins at 4 + 16 = 20.
        for (std::size_t i = 4; i < chunk.size() && chunk[i] != 0;) {
            std::string entry(reinterpret_cast<const char*>(&chunk[i]));
            i += entry.size() + 1;
            list.push_back(entry);
        }
        return list;
    }
    // Selects each program before editing, since the parameter and name calls act on the current
    // one. It ends on program 0, so callers that need another must select it again.
    void changeEverything() {
        for (int p = 0; p < 16; ++p) {
            plugin->setProgram(p);
            plugin->setParameter(kRelease, 0.9f);
            plugin->setParameter(kOsc1Tun, 0.0f);
            plugin->setProgramName("Changed " + std::to_string(p));
        }
        plugin->setProgram(0);
    }

    // Declared before plugin so that it is destroyed after it: the instance goes before the copy
    // it was loaded from.
    PluginCopy copy{WineTestOptions::plugin()};
    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(WinChunks, ProgramChunkIsTheLinuxBuildsText) {
    const std::vector<unsigned char> chunk = getChunk(true);
    ASSERT_EQ(chunk.size(), 2164u);
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "5197");  // '7915', little-endian
    const std::vector<std::string> list = entries(chunk);
    ASSERT_EQ(list.size(), 68u);
    // The digits are the float's bit pattern in hexadecimal, not a decimal rendering, so a value
    // survives the text without rounding; 3f000000 is 0.5 and 3f800000 is 1.
    EXPECT_EQ(list[kVolume], "Volume=3f4ccccd");  // 0.8
    EXPECT_EQ(list[1], "Pan=3f028f5c");           // 0.51
    EXPECT_EQ(list[kOsc1Tun], "Osc1Tun=3f000000");
    EXPECT_EQ(list[kCutoff], "Cutoff=3f800000");
    EXPECT_EQ(list[67], "Intensity=3f000000");
}

TEST_F(WinChunks, BankChunkIsTheLinuxBuildsText) {
    const std::vector<unsigned char> chunk = getChunk(false);
    ASSERT_EQ(chunk.size(), 21748u);
    const std::vector<std::string> list = entries(chunk);
    // Each program has a name entry followed by its 68 parameters, all prefixed with the program
    // number as two hexadecimal digits. Parameter k of program p is at 69 * p + 1 + k, so the last
    // entry, 69 * 15 + 68, is parameter 67 of program 15.
    ASSERT_EQ(list.size(), 16u * 69u);
    EXPECT_EQ(list[0], "00_Name_=Default");
    EXPECT_EQ(list[1], "00Volume=3f4ccccd");
    EXPECT_EQ(list[69], "01_Name_=Analog");
    EXPECT_EQ(list[69 * 13], "0d_Name_=DeepChorus");
    EXPECT_EQ(list[69 * 15 + 68], "0fIntensity=3f000000");
}

TEST_F(WinChunks, ProgramChunkRoundTrip) {
    plugin->setProgram(3);
    plugin->setParameter(kRelease, 0.3f);
    plugin->setParameter(kOsc1Tun, 0.75f);
    const std::vector<unsigned char> saved = getChunk(true);
    plugin->setParameter(kRelease, 0.9f);
    plugin->setParameter(kOsc1Tun, 0.0f);
    plugin->setParameter(kCutoff, 0.1f);
    // Without a visible change here, the equality after loading would prove nothing.
    ASSERT_NE(getChunk(true), saved);
    EXPECT_EQ(setChunk(saved, true), 1);
    EXPECT_EQ(getChunk(true), saved);
    EXPECT_EQ(plugin->getParameter(kRelease), 0.3f);
    EXPECT_EQ(plugin->getParameter(kOsc1Tun), 0.75f);
    EXPECT_EQ(plugin->program(), 3);
    EXPECT_EQ(plugin->programName(), "WithCarrier") << "a program chunk holds no name";
}

TEST_F(WinChunks, BankChunkRoundTrip) {
    plugin->setProgram(5);
    const float release = plugin->getParameter(kRelease);
    const std::vector<unsigned char> saved = getChunk(false);
    changeEverything();
    // changeEverything left program 0 selected; going back to 5 lets the checks below see both the
    // kept index and the reloaded values.
    plugin->setProgram(5);
    ASSERT_NE(getChunk(false), saved);
    EXPECT_EQ(setChunk(saved, false), 1);
    EXPECT_EQ(getChunk(false), saved);
    EXPECT_EQ(plugin->program(), 5) << "a bank chunk keeps the current program's index";
    EXPECT_EQ(plugin->programName(), "Toy");
    EXPECT_EQ(plugin->getParameter(kRelease), release) << "the current program is reloaded";
}

TEST_F(WinChunks, BankChunkMovesToAnotherInstance) {
    changeEverything();
    plugin->setProgram(7);
    // Edits the current program just before saving, with no program change between, so the bank
    // must include edits still in progress.
    plugin->setParameter(kCutoff, 0.25f);
    const std::vector<unsigned char> bank = getChunk(false);
    std::vector<float> cutoffs;
    // Read after the bank was taken; cutoffs were not made uniform, so each program is checked
    // against its own value.
    for (int p = 0; p < 16; ++p) {
        plugin->setProgram(p);
        cutoffs.push_back(plugin->getParameter(kCutoff));
    }
    auto other = copy.load();
    ASSERT_TRUE(other);
    void* data = const_cast<unsigned char*>(bank.data());
    ASSERT_EQ(other->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), data), 1);
    for (int p = 0; p < 16; ++p) {
        // Read by index before the program is selected, so the names must have arrived for
        // programs that are not current.
        EXPECT_EQ(other->programNameIndexed(p), "Changed " + std::to_string(p));
        other->setProgram(p);
        EXPECT_EQ(other->getParameter(kRelease), 0.9f) << p;
        EXPECT_EQ(other->getParameter(kOsc1Tun), 0.0f) << p;
        EXPECT_EQ(other->getParameter(kCutoff), cutoffs[static_cast<std::size_t>(p)]) << p;
    }
    EXPECT_EQ(cutoffs[7], 0.25f);
}

}  // namespace
