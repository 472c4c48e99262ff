/*
 * Renders the demo twice into one scratch folder, first from the preset and then from the
 * equivalent options, and compares the decoded channels sample for sample.
 */
#include "tests/cli/DemoRender.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

CliRun renderDemo(const ScratchFolder& scratch, const std::string& options) {
    const CliRun run = runMarlune("render --tail 0 " + options, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
}

void expectDemoOf(const ScratchFolder& scratch, const std::string& preset,
                  const std::string& sameSound, const std::string& programText) {
    const CliRun run = renderDemo(scratch, "--preset " + preset + " -o preset.wav");
    EXPECT_EQ(run.out.rfind("The built-in demo: " + programText + " plays demo-chords.mid", 0), 0u)
        << run.out;
    renderDemo(scratch, sameSound + " -o program.wav");
    const Sound fromPreset = readSound(scratch.path() / "preset.wav");
    // Two files read without channels would compare equal, so the stereo count is settled first.
    ASSERT_EQ(fromPreset.channels.size(), 2u);
    EXPECT_EQ(fromPreset.channels, readSound(scratch.path() / "program.wav").channels);
}
