// The designed programs on the demo's material and on a full chord at the top velocity, under a
// voice peaking at -1 dBFS: none drives the output stage past its soft clip, and all play the
// demo at one loudness.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "io/AudioFileReader.h"
#include "io/LevelMeter.h"
#include "tests/cli/CliRun.h"
#include "tests/support/MidiFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Every program measures the demo within this 2 LU window.
constexpr double kQuietestLufs = -23.5;
constexpr double kLoudestLufs = -21.5;

struct Measured {
    double lufs;
    long fullScaleSamples;
};

// From the summary line of marlune render.
Measured measuredBy(const CliRun& run) {
    std::smatch match;
    const std::regex summary(R"(, (-?[0-9]+\.[0-9]|-inf) LUFS, .*, ([0-9]+) samples at full scale, )");
    if (!std::regex_search(run.out, match, summary)) {
        ADD_FAILURE() << "no summary in: " << run.out << run.err;
        return {0.0, -1};
    }
    return {std::stod(match[1].str()), std::stol(match[2].str())};
}

TEST(FactorySound, TheDemoVoicePeaksAtMinusOneDbfs) {
    std::string error;
    const std::optional<InputAudio> voice = AudioFileReader::read(DEMO_VOICE, 44100, error);
    ASSERT_TRUE(voice) << error;
    LevelMeter meter(1, 44100);
    const float* channel[] = {voice->channels[0].data()};
    meter.add(channel, static_cast<int>(voice->channels[0].size()));
    EXPECT_NEAR(meter.peakDbfs(), -1.0, 0.05);
}

class DesignedProgram : public testing::TestWithParam<int> {};

TEST_P(DesignedProgram, LeavesHeadroomAtTheCommonLoudness) {
    const ScratchFolder scratch;
    scratch.write("chord.mid", fullChordFile());
    const std::string program = "--program " + std::to_string(GetParam());

    const CliRun demo = runMarlune("render " + program + " -o demo.wav", scratch.path());
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const Measured onDemo = measuredBy(demo);
    EXPECT_EQ(onDemo.fullScaleSamples, 0);
    EXPECT_GE(onDemo.lufs, kQuietestLufs);
    EXPECT_LE(onDemo.lufs, kLoudestLufs);

    const CliRun chord = runMarlune(
        "render " + program + " --midi chord.mid --input " + quoted(DEMO_VOICE) + " -o chord.wav",
        scratch.path());
    ASSERT_EQ(chord.exitCode, 0) << chord.err;
    EXPECT_EQ(measuredBy(chord).fullScaleSamples, 0);
    EXPECT_EQ(chord.err, "");  // no saturation reported
}

INSTANTIATE_TEST_SUITE_P(Programs1To13, DesignedProgram, testing::Range(1, 14));

}  // namespace
