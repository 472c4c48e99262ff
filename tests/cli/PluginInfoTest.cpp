// The info report, checked line by line against the probe fixture whose answers are known.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/HostedPlugin.h"
#include "cli/PluginInfo.h"
#include "host/PresetText.h"

namespace {

// Checks the text that writePluginInfo prints for a loaded plug-in and the fourCharText helper for
// four-character codes. The report is compared as a whole with the probe fixture's known answers,
// so a change of spacing, order or wording fails too. A second test makes sure the caller's stream
// keeps its number format, and a table covers codes with unprintable bytes.
TEST(HostPluginInfo, ReportsIdentityRecordParametersAndPrograms) {
    std::string error;
    const auto plugin = HostedPlugin::load(PROBE_FIXTURE, error);
    ASSERT_NE(plugin, nullptr) << error;
    // A value of the test's own, which shows that the report reads the parameters as they are now.
    plugin->setParameter(2, 0.125f);

    std::ostringstream out;
    writePluginInfo(*plugin, out);
    // The ID's bytes 50 72 62 31 read as Prb1, and the flags are the sum of 0x10 for canReplacing
    // and 0x100 for isSynth.
    const std::string expected = std::string("binary          ") + PROBE_FIXTURE + "\n" +
                                 "name            Probe\n"
                                 "vendor          Fixture Works\n"
                                 "product         Probe Product\n"
                                 "vendor version  4321\n"
                                 "unique ID       'Prb1' 0x50726231\n"
                                 "inputs          2\n"
                                 "outputs         2\n"
                                 "programs        2\n"
                                 "parameters      3\n"
                                 "flags           0x00000110: canReplacing yes, programChunks no, "
                                 "hasEditor no, isSynth yes\n"
                                 "initial delay   7\n"
                                 "VST version     2400\n"
                                 "param     0  Gain            0.000000  0.000 dB\n"
                                 "param     1  Tone            0.250000  0.250\n"
                                 "param     2  Mix             0.125000  0.125 %\n"
                                 "program   0  First\n"
                                 "program   1  Second\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(HostPluginInfo, LeavesTheStreamFormatAsItWas) {
    std::string error;
    const auto plugin = HostedPlugin::load(PROBE_FIXTURE, error);
    ASSERT_NE(plugin, nullptr) << error;
    std::ostringstream out;
    writePluginInfo(*plugin, out);
    // Empties the text but keeps the stream's flags and precision. Had the report left it in
    // hexadecimal, 255 would come out as ff.
    out.str("");
    out << 0.5 << ' ' << 255;
    EXPECT_EQ(out.str(), "0.5 255");
}

struct FourCharCase {
    VstInt32 code;
    const char* text;
};

class HostFourCharText : public ::testing::TestWithParam<FourCharCase> {};

TEST_P(HostFourCharText, ReadsTheCodeMostSignificantByteFirst) {
    EXPECT_EQ(fourCharText(GetParam().code), GetParam().text);
}

// Bytes outside printable ASCII become dots: in 0x01204142 the 01 does, while 20 stays a space. 7E
// is the last one kept, so FF 7E 7F 00 reads ".~..".
INSTANTIATE_TEST_SUITE_P(Host, HostFourCharText,
                         ::testing::Values(
                             FourCharCase{fourCharCode('7', '9', '1', '5'), "7915"},
                             FourCharCase{fourCharCode('V', 's', 't', 'P'), "VstP"},
                             FourCharCase{0x01204142, ". AB"},
                             FourCharCase{static_cast<VstInt32>(0xFF7E7F00), ".~.."}));

}  // namespace
