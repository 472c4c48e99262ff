// The "NotFound" message box of Marlune.dll for the unknown names of a chunk: one box per chunk,
// however many names are unknown, since each is modal while the host loads a session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/MessageBoxCatcher.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

constexpr int kVolume = 0, kCutoff = 37;

// The text form: the ID word '7915' little-endian, zero-terminated "Name=hexbits" entries (a bank
// prefixes each name with its program number), and an empty entry at the end.
std::vector<unsigned char> textChunk(const std::vector<std::string>& entries) {
    std::vector<unsigned char> chunk = {'5', '1', '9', '7'};
    for (const std::string& entry : entries) {
        chunk.insert(chunk.end(), entry.begin(), entry.end());
        chunk.push_back(0);
    }
    chunk.push_back(0);
    return chunk;
}

// Entries named Junk0, Junk1, ... after the prefix, between Volume and Cutoff.
std::vector<std::string> withJunk(const std::string& prefix, int count) {
    std::vector<std::string> entries = {prefix + "Volume=3f000000"};
    for (int i = 0; i < count; ++i) entries.push_back(prefix + "Junk" + std::to_string(i) + "=0");
    entries.push_back(prefix + "Cutoff=3e800000");
    return entries;
}

struct UnknownNames {
    const char* name;
    bool isPreset;
    std::vector<std::string> entries;
    std::vector<std::string> shown;  // the boxes' texts, in order
};

class WinNotFoundBox : public testing::TestWithParam<UnknownNames> {};

TEST_P(WinNotFoundBox, OneBoxNamesTheFirstUnknownParameter) {
    PluginCopy copy(WineTestOptions::plugin());
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.hooked());
    std::vector<unsigned char> chunk = textChunk(GetParam().entries);
    EXPECT_EQ(plugin->dispatch(effSetChunk, GetParam().isPreset ? 1 : 0,
                               static_cast<VstIntPtr>(chunk.size()), chunk.data()),
              1);
    EXPECT_EQ(catcher.missed(), 0) << "a box the hook did not see";
    std::vector<std::string> captions, texts;
    for (const CaughtBox& box : catcher.boxes()) {
        captions.push_back(box.caption);
        texts.push_back(box.text);
    }
    EXPECT_EQ(texts, GetParam().shown);
    EXPECT_EQ(captions, std::vector<std::string>(GetParam().shown.size(), "NotFound"));
    // The known entries around the unknown ones are taken all the same.
    EXPECT_EQ(plugin->getParameter(kVolume), 0.5f);
    EXPECT_EQ(plugin->getParameter(kCutoff), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinNotFoundBox,
    testing::Values(
        UnknownNames{"OneUnknown",
                     true,
                     {"Volume=3f000000", "Nothing=3f000000", "Cutoff=3e800000"},
                     {"Nothing"}},
        UnknownNames{"TwoInOrder",
                     true,
                     {"Cutof=3f800000", "Volume=3f000000", "Cutoff=3e800000", "Volume2=0"},
                     {"Cutof (and 1 more)"}},
        UnknownNames{"ManyInAProgram", true, withJunk("", 300), {"Junk0 (and 299 more)"}},
        UnknownNames{"ManyInABank", false, withJunk("00", 300), {"Junk0 (and 299 more)"}},
        // Names match ignoring case: no box.
        UnknownNames{"NoneUnknown", true, {"VOLUME=3f000000", "cutoff=3e800000"}, {}}),
    [](const testing::TestParamInfo<UnknownNames>& c) { return std::string(c.param.name); });

}  // namespace
