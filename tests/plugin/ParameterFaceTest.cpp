// Parameters as a host sees them: names, values, quantization, display texts.
#include <gtest/gtest.h>

#include "tests/plugin/LoadedPlugin.h"

namespace {

// kMod, kBndRng, kOsc1Tun and kBands are stepped, with 5, 13, 48 and 15 steps to the full range;
// kVolume and kCutoff are continuous.
constexpr int kVolume = 0, kMod = 2, kBndRng = 3, kOsc1Tun = 5, kCutoff = 37, kBands = 46;

class ParameterFace : public ::testing::Test {
protected:
    // Each test gets a new instance with default values. A fatal failure in SetUp keeps the test
    // body from running, so the tests use plugin without checking it.
    void SetUp() override {
        plugin = loadMarlune();
        ASSERT_TRUE(plugin);
    }
    std::unique_ptr<HostedPlugin> plugin;
};

// A value is held to 0..1, then a stepped parameter with n steps stores trunc(value * n) / n. For
// kBands 0.5 * 15 = 7.5 gives 7/15. Truncation means that only a full 1.0 reaches the top step:
// 0.99 * 48 = 47.52 stays at 47/48.
TEST_F(ParameterFace, SetParameterClampsAndQuantizes) {
    const struct {
        int index;
        float in, stored;
    } cases[] = {
        {kOsc1Tun, 0.51f, 0.5f},           // 24.48 truncates to step 24
        {kOsc1Tun, 1.0f, 1.0f},
        {kOsc1Tun, 0.99f, 47.0f / 48.0f},
        {kOsc1Tun, 0.0f, 0.0f},
        {kBndRng, 0.5f, 6.0f / 13.0f},     // 6.5 truncates to 6
        {kBndRng, 0.999f, 12.0f / 13.0f},
        {kMod, 0.39f, 0.2f},               // 1.95 truncates to 1
        {kBands, 0.5f, 7.0f / 15.0f},
        {kCutoff, 1.7f, 1.0f},
        {kCutoff, -0.2f, 0.0f},
        {kCutoff, 0.123456f, 0.123456f},   // continuous values are kept as given
        {kVolume, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.in);
        EXPECT_EQ(plugin->getParameter(c.index), c.stored) << c.index << " " << c.in;
    }
}

// 68 is the first index past the end. The last check reads the parameter next to index -1, to show
// that the ignored write did not land there.
TEST_F(ParameterFace, OutOfRangeIndicesAreIgnored) {
    plugin->setParameter(68, 0.3f);
    plugin->setParameter(-1, 0.3f);
    EXPECT_EQ(plugin->getParameter(68), 0.0f);
    EXPECT_EQ(plugin->getParameter(-1), 0.0f);
    EXPECT_EQ(plugin->paramName(68), "");
    EXPECT_EQ(plugin->paramLabel(68), "");
    EXPECT_EQ(plugin->paramDisplay(68), "");
    EXPECT_EQ(plugin->getParameter(kVolume), 0.8f);
}

TEST_F(ParameterFace, NamesLabelsAndDisplays) {
    EXPECT_EQ(plugin->paramName(0), "Volume");
    EXPECT_EQ(plugin->paramName(26), "Lfo1Moddest");  // longer than 8 characters, given whole
    EXPECT_EQ(plugin->paramName(67), "Intensity");
    for (int i = 0; i < 68; ++i) {
        EXPECT_EQ(plugin->paramLabel(i), "") << i;
        // Each text is exactly eight characters long, a digit, the point and six decimals,
        // whatever the value.
        EXPECT_EQ(plugin->paramDisplay(i).size(), 8u) << i;
    }
    EXPECT_EQ(plugin->paramDisplay(kVolume), "0.800000");
    // The display cuts digits off and does not round. The float nearest 0.7 lies just below it, at
    // 0.69999999, so the text ends in 99; 47/48 = 0.9791666 likewise gives 0.979166 and not
    // 0.979167.
    plugin->setParameter(kCutoff, 0.7f);
    EXPECT_EQ(plugin->paramDisplay(kCutoff), "0.699999");
    plugin->setParameter(kOsc1Tun, 0.99f);
    EXPECT_EQ(plugin->paramDisplay(kOsc1Tun), "0.979166");
    plugin->setParameter(kCutoff, 1.0f);
    EXPECT_EQ(plugin->paramDisplay(kCutoff), "1.000000");
}

// There is no separate store step: edits belong to the program that was current when they were
// made. Program 14 still shows its own volume, and going back to program 0 brings the edits back.
TEST_F(ParameterFace, TheCurrentProgramIsTheEditBuffer) {
    ASSERT_EQ(plugin->program(), 0);
    plugin->setParameter(kVolume, 0.3f);
    plugin->setParameter(kOsc1Tun, 0.51f);
    plugin->setProgram(14);
    EXPECT_EQ(plugin->program(), 14);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.8f);
    plugin->setProgram(0);
    EXPECT_EQ(plugin->getParameter(kVolume), 0.3f);
    EXPECT_EQ(plugin->getParameter(kOsc1Tun), 0.5f);  // stored quantized

    plugin->setProgram(16);  // no such program
    EXPECT_EQ(plugin->program(), 0);
}

TEST_F(ParameterFace, ProgramNames) {
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(plugin->programNameIndexed(i).empty()) << i;
    EXPECT_EQ(plugin->programNameIndexed(16), "");
    EXPECT_EQ(plugin->programNameIndexed(-1), "");

    char name[64] = "A name longer than twenty-three";
    // The new name goes to the current program, here 0, so the plain and the indexed query must
    // both return the shortened text.
    plugin->dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(plugin->programName(), "A name longer than twen");  // 23 characters kept
    EXPECT_EQ(plugin->programNameIndexed(0), "A name longer than twen");
}

}  // namespace
