// Other programs run to their end: their exit, what they printed, and those that cannot run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/instrument/ChildProcess.h"

namespace {

// Runs small shell scripts and one missing program through runChild, and checks what each ChildRun
// reports: whether it started, its exit code, its captured output and its error text.
struct ChildCase {
    const char* script;  // for /bin/sh -c
    ChildOutput output;
    int exitCode;
    const char* printed;
};

class Child : public ::testing::TestWithParam<ChildCase> {};

TEST_P(Child, EndsAndPrintsAsTheProgramDid) {
    const ChildCase& c = GetParam();
    const ChildRun run = runChild({"sh", "-c", c.script}, c.output);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.printed);
    // The error text is empty exactly when the exit code is 0, so a program that started but ended
    // with 3 has one too.
    EXPECT_EQ(run.error.empty(), c.exitCode == 0) << run.error;
}

// The shell that kills itself has no exit code of its own and reports -1. The one that reads a
// line prints "[]", since its input holds nothing.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Child,
    ::testing::Values(ChildCase{"echo one; echo two", ChildOutput::Capture, 0, "one\ntwo\n"},
                      ChildCase{"echo out; echo err >&2", ChildOutput::CaptureQuietly, 0, "out\n"},
                      ChildCase{"echo gone", ChildOutput::Discard, 0, ""},
                      ChildCase{"echo partial; exit 3", ChildOutput::Capture, 3, "partial\n"},
                      ChildCase{"kill -9 $$", ChildOutput::Capture, -1, ""},
                      ChildCase{"read line; echo \"[$line]\"", ChildOutput::Capture, 0, "[]\n"}));

TEST(Child, SaysWhenTheProgramCannotRun) {
    const ChildRun run = runChild({"marlune-no-such-program"}, ChildOutput::Capture);
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.error.find("marlune-no-such-program"), std::string::npos) << run.error;
    // An empty argument list names no program and must come back as not started.
    EXPECT_FALSE(runChild({}, ChildOutput::Discard).started);
}

}  // namespace
