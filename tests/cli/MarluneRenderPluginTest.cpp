// `marlune render` through the real plug-in binary: files of the right length and rate, the
// built-in demo among them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/support/MidiFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

// One successful render and what it must produce.
struct RealRender {
    const char* name;
    const char* arguments;
    const char* file;
    // Per channel, and in step with the time in the summary: 246054 / 44100 gives 5.579 seconds.
    std::size_t frames;
    // It stops at "peak ", so the measured levels after it are left open.
    const char* summary;  // the start of the summary line
};

// The demo: its voice has 123027 frames at 22050 Hz, 246054 at 44100, longer than its chords.
const RealRender kRenders[] = {
    {"OneSecondOfInput", "--input one.wav --tail 0 -o real.wav", "real.wav", 44100,
     "real.wav: 1.000 s at 44100 Hz, peak "},
    {"MidiAndInput",
     "--plugin '" MARLUNE_PLUGIN "' --midi song.mid --input one.wav --tail 0 -o "
     "both.flac",
     "both.flac", 88200, "both.flac: 2.000 s at 44100 Hz, peak "},
    {"Demo", "--tail 0", "marlune-demo.wav", 246054,
     "The built-in demo: program 1 \"Analog\" plays demo-chords.mid, vocoded by demo-voice.wav\n"
     "marlune-demo.wav: 5.579 s at 44100 Hz, peak "},
};

class RenderThroughMarlune : public ::testing::TestWithParam<RealRender> {};

// The same fixtures are written for each row, though the demo uses neither of them.
TEST_P(RenderThroughMarlune, WritesTheFile) {
    const RealRender& c = GetParam();
    const ScratchFolder scratch;
    // One second of sound. The row that adds song.mid expects 88200 frames, two seconds, so there
    // the MIDI file sets the length.
    writeSound(scratch.path() / "one.wav", 44100, {sine(44100, 44100, 220, 0.5)});
    scratch.write("song.mid", tempoChangeFile());
    const CliRun run = runMarlune(std::string("render ") + c.arguments, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(c.summary, 0), 0u) << run.out;
    const Sound sound = readSound(scratch.path() / c.file);
    EXPECT_EQ(sound.rate, 44100);
    // The count has to be right before the samples are looked at; with no channels the loop below
    // would pass without checking anything.
    ASSERT_EQ(sound.channels.size(), 2u);
    EXPECT_EQ(sound.frames(), c.frames);
    // ASSERT rather than EXPECT stops at the first bad sample instead of reporting thousands.
    for (const std::vector<float>& channel : sound.channels)
        for (const float sample : channel) ASSERT_TRUE(std::isfinite(sample));
}

INSTANTIATE_TEST_SUITE_P(Host, RenderThroughMarlune, ::testing::ValuesIn(kRenders),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
