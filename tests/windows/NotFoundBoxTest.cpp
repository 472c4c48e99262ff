// The "NotFound" message box of Marlune.dll for each unknown name in a program chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/MessageBoxCatcher.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

constexpr int kVolume = 0, kCutoff = 37;

// The text form: the ID word '7915' little-endian, zero-terminated "Name=hexbits" entries, and
// an empty entry at the end.
std::vector<unsigned char> programChunk(const std::vector<std::string>& entries) {
    std::vector<unsigned char> chunk = {'5', '1', '9', '7'};
    for (const std::string& entry : entries) {
        chunk.insert(chunk.end(), entry.begin(), entry.end());
        chunk.push_back(0);
    }
    chunk.push_back(0);
    return chunk;
}

struct UnknownNames {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> shown;  // the boxes' texts, in order
};

class WinNotFoundBox : public testing::TestWithParam<UnknownNames> {};

TEST_P(WinNotFoundBox, NamesEachUnknownParameter) {
    PluginCopy copy(WineTestOptions::plugin());
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.hooked());
    std::vector<unsigned char> chunk = programChunk(GetParam().entries);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data()),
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
        UnknownNames{"OneUnknown", {"Volume=3f000000", "Nothing=3f000000", "Cutoff=3e800000"},
                     {"Nothing"}},
        UnknownNames{"TwoInOrder",
                     {"Cutof=3f800000", "Volume=3f000000", "Cutoff=3e800000", "Volume2=0"},
                     {"Cutof", "Volume2"}},
        // Names match ignoring case: no box.
        UnknownNames{"NoneUnknown", {"VOLUME=3f000000", "cutoff=3e800000"}, {}}),
    [](const testing::TestParamInfo<UnknownNames>& c) { return std::string(c.param.name); });

}  // namespace
