// `marlune bench --play`, what callgrind counts: the held chord on the program and in the host
// blocks it is given, the frames of whole blocks on standard output.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bench/instrument/ChildProcess.h"

namespace {

struct PlayCase {
    const char* program;
    const char* block;
    const char* frames;  // 0.01 s at 44100 Hz is 441 frames, rounded up to whole blocks
};

TEST(BenchPlay, PlaysWholeBlocksOfTheSizeGiven) {
    const PlayCase cases[] = {
        {"0", "512", "frames 512\n"},  // one block
        {"6", "16", "frames 448\n"},   // 28 blocks of 16
        {"6", "1", "frames 441\n"},
        {"15", "100", "frames 500\n"},
    };
    for (const PlayCase& play : cases) {
        SCOPED_TRACE(std::string("program ") + play.program + ", blocks of " + play.block);
        const ChildRun run = runChild({MARLUNE_CLI, "bench", "--play", "0.01", "--program",
                                       play.program, "--block", play.block},
                                      ChildOutput::Capture);
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitCode, 0) << run.error;
        EXPECT_EQ(run.output, play.frames);
    }
}

TEST(BenchPlay, RefusesAProgramOrBlockItCannotPlay) {
    const std::pair<const char*, const char*> refused[] = {{"--program", "16"}, {"--block", "0"}};
    for (const auto& [option, value] : refused) {
        SCOPED_TRACE(std::string(option) + " " + value);
        const ChildRun run = runChild({MARLUNE_CLI, "bench", "--play", "0.01", option, value},
                                      ChildOutput::CaptureQuietly);
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
