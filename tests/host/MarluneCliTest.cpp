// The marlune command run as a user runs it, against the real plug-in binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/host/ScratchFolder.h"

namespace {

// Runs the command through the shell, catches its exit code and both output streams, and checks
// them against what each call should print. The streams go to files in a scratch folder and are
// read back as text, from which small helpers count lines or pick out one named value. Each run
// has a folder of its own, so the tests share no state.
struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Within single quotes the shell takes everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The arguments reach the shell as they stand, so a caller must quote any path in them. Input
// comes from /dev/null, so the command can't wait for a terminal.
CliRun runMarlune(const std::string& arguments) {
    const ScratchFolder scratch;
    const std::filesystem::path out = scratch.path() / "out", err = scratch.path() / "err";
    const std::string command = quoted(MARLUNE_CLI) + " " + arguments + " >" +
                                quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    // An exit code of -1 stands for a run that did not exit normally. The files are read before
    // the scratch folder goes out of scope.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

int linesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

// The value after the name and its padding, from the first line that matches: "programs   16"
// gives "16". A name not found gives an empty string.
std::string field(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0)
            return line.substr(line.find_first_not_of(' ', name.size()));
    return {};
}

class HostCliInfo : public ::testing::TestWithParam<const char*> {};

// Without an argument, info reads the plug-in built next to the command.
TEST_P(HostCliInfo, ReportsThePlugin) {
    const CliRun run = runMarlune(GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(field(run.out, "binary"), MARLUNE_PLUGIN);
    EXPECT_EQ(field(run.out, "name"), "Marlune");
    EXPECT_EQ(field(run.out, "vendor"), "Tivrel");
    EXPECT_EQ(field(run.out, "unique ID"), "'7915' 0x37393135");
    EXPECT_EQ(field(run.out, "parameters"), "68");
    EXPECT_EQ(field(run.out, "programs"), "16");
    // The blank in the prefix keeps the "parameters" line out of the count.
    EXPECT_EQ(linesStartingWith(run.out, "param "), 68);
    EXPECT_EQ(linesStartingWith(run.out, "program "), 16);
}

// Both forms must give the same report, with the path left out and with it spelled out.
INSTANTIATE_TEST_SUITE_P(Host, HostCliInfo,
                         ::testing::Values("info", "info '" MARLUNE_PLUGIN "'"));

TEST(HostCli, MissingPluginFailsWithTheReasonOnStderr) {
    const CliRun run = runMarlune("info /nonexistent/Nothing.so");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("/nonexistent/Nothing.so: no such file"), std::string::npos) << run.err;
}

TEST(HostCli, HelpListsTheSubcommandsAndSucceeds) {
    const CliRun run = runMarlune("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("info"), std::string::npos) << run.out;
}

// Help goes to stderr with exit code 1 here, but to stdout with 0 when it is asked for.
TEST(HostCli, NoSubcommandShowsHelpAndFails) {
    const CliRun run = runMarlune("");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("info"), std::string::npos) << run.err;
}

TEST(HostCli, UnknownOptionFails) {
    const CliRun run = runMarlune("info --frobnicate");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("frobnicate"), std::string::npos) << run.err;
}

}  // namespace
