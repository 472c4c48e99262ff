// The marlune command run as a user runs it, against the real plug-in binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

// rfind with position 0 can match only at the start of the line, so a prefix further along does
// not count.
int linesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

// The value of the first line that starts with name and a space, without the padding between them;
// empty when no line does. The space keeps "program" from matching a line that starts with
// "programs".
std::string field(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0)
            return line.substr(line.find_first_not_of(' ', name.size()));
    return {};
}

// The parameter is everything after the command's name, so one test body covers each way of naming
// the plug-in.
class HostCliInfo : public ::testing::TestWithParam<const char*> {};

// Without an argument, info reads the plug-in built next to the command.
TEST_P(HostCliInfo, ReportsThePlugin) {
    const CliRun run = runMarlune(GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(field(run.out, "binary"), MARLUNE_PLUGIN);
    EXPECT_EQ(field(run.out, "name"), "Marlune");
    EXPECT_EQ(field(run.out, "vendor"), "Tivrel");
    // The same four bytes twice, as characters and as a number: '7' is 0x37, '9' 0x39, '1' 0x31
    // and '5' 0x35.
    EXPECT_EQ(field(run.out, "unique ID"), "'7915' 0x37393135");
    EXPECT_EQ(field(run.out, "parameters"), "68");
    EXPECT_EQ(field(run.out, "programs"), "16");
    // The space at the end of the prefix leaves out the "parameters" line, and in the next check
    // the "programs" line; otherwise each count would be one too high.
    EXPECT_EQ(linesStartingWith(run.out, "param "), 68);
    EXPECT_EQ(linesStartingWith(run.out, "program "), 16);
}

INSTANTIATE_TEST_SUITE_P(Host, HostCliInfo,
                         ::testing::Values("info", "info '" MARLUNE_PLUGIN "'",
                                           "info --plugin '" MARLUNE_PLUGIN "'"));

// A copy of the command in a tree of its own reads the plug-in beside it, as in the build tree,
// and only without one the plug-in installed with it.
TEST(HostCli, ReadsThePluginBesideItElseTheInstalledOne) {
    namespace fs = std::filesystem;
    // Paths in read are relative to the tree. The last case has both plug-ins, and only it shows
    // which one takes precedence.
    const struct {
        bool beside, installed;
        const char* read;
    } cases[] = {
        {true, false, "bin/Marlune.so"},
        {false, true, "lib/lxvst/Marlune.so"},
        {true, true, "bin/Marlune.so"},
    };
    for (const auto& c : cases) {
        const ScratchFolder folder;
        // Links in the scratch path are resolved here, before the expected path is built from it.
        // The plug-in's own link is added later and stays unresolved in that path, so the check
        // tells the two places apart although both links lead to one file.
        const fs::path tree = fs::canonical(folder.path());
        fs::create_directories(tree / "bin");
        fs::create_directories(tree / "lib" / "lxvst");
        fs::copy_file(MARLUNE_CLI, tree / "bin" / "marlune");
        if (c.beside) fs::create_symlink(MARLUNE_PLUGIN, tree / "bin" / "Marlune.so");
        if (c.installed) fs::create_symlink(MARLUNE_PLUGIN, tree / "lib" / "lxvst" / "Marlune.so");
        const CliRun run = runMarluneCopy(tree / "bin" / "marlune", "info");
        // A failed ASSERT leaves the whole test, so the remaining cases do not run.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(field(run.out, "binary"), (tree / c.read).string());
    }
}

TEST(HostCli, MissingPluginFailsWithTheReasonOnStderr) {
    const CliRun run = runMarlune("info /nonexistent/Nothing.so");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Only this part of the message is checked here; the failure table further down holds the
    // whole line for preset export.
    EXPECT_NE(run.err.find("/nonexistent/Nothing.so: no such file"), std::string::npos) << run.err;
}

// Every command on a line of its own, its name and then what it does.
void expectEveryCommandListed(const std::string& help) {
    for (const char* command : {"info", "render", "preset", "snapshot", "edit", "bench", "play"}) {
        std::istringstream lines(help);
        int found = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first, second;
            // A line counts only when a second word follows the name, so a command listed without
            // a description is not found.
            if (words >> first >> second && first == command) ++found;
        }
        // Exactly one, so a command listed twice fails as well.
        EXPECT_EQ(found, 1) << command << " in\n" << help;
    }
}

TEST(HostCli, HelpListsTheSubcommandsAndSucceeds) {
    const CliRun run = runMarlune("--help");
    EXPECT_EQ(run.exitCode, 0);
    expectEveryCommandListed(run.out);
}

TEST(HostCli, NoSubcommandShowsHelpAndFails) {
    const CliRun run = runMarlune("");
    EXPECT_EQ(run.exitCode, 1);
    // The same list as with --help, but on standard error, because leaving out the subcommand is a
    // mistake.
    expectEveryCommandListed(run.err);
}

TEST(HostCli, UnknownOptionFails) {
    const CliRun run = runMarlune("info --frobnicate");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("frobnicate"), std::string::npos) << run.err;
}

using Bytes = std::vector<unsigned char>;

// The length is cut to what is there, so a short file gives an unequal comparison instead of a
// read past its end.
Bytes firstBytes(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

// Program 3 of the factory bank as 'FPCh': 60 bytes of header and name before its chunk.
const Bytes kProgramThreeHeader = {
    'C',  'c',  'n',  'K',  0x00, 0x00, 0x08, 0xa8,  // byteSize 2216 = 60 + 2164 - 8
    'F',  'P',  'C',  'h',  0x00, 0x00, 0x00, 0x01,  // form, format version 1
    '7',  '9',  '1',  '5',  0x00, 0x00, 0x00, 0x01,  // fxID, fxVersion = AEffect.version 1
    0x00, 0x00, 0x00, 0x44,                          // numParams 68
    'W',  'i',  't',  'h',  'C',  'a',  'r',  'r',  'i', 'e', 'r', 0, 0, 0,  // prgName[28]
    0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0, 0, 0,
    0x00, 0x00, 0x08, 0x74,  // chunkSize 2164
};

// The bank as 'FBCh': 160 bytes before its chunk.
Bytes bankHeader() {
    // Big-endian words, 28 bytes up to numPrograms. With the 128 zero bytes and the chunk size
    // that makes 28 + 128 + 4 = 160. The byteSize leaves out the first 8 bytes of the file: 21908
    // - 8 = 21900, or 0x558c.
    Bytes header = {
        'C',  'c',  'n',  'K',  0x00, 0x00, 0x55, 0x8c,  // byteSize 21900 = 160 + 21748 - 8
        'F',  'B',  'C',  'h',  0x00, 0x00, 0x00, 0x01,  // form, format version 1
        '7',  '9',  '1',  '5',  0x00, 0x00, 0x00, 0x01,  // fxID, fxVersion 1
        0x00, 0x00, 0x00, 0x10,                          // numPrograms 16
    };
    header.insert(header.end(), 128, 0);
    header.insert(header.end(), {0x00, 0x00, 0x54, 0xf4});  // chunkSize 21748
    return header;
}

// One successful export: the options and file name given, and the size and report they must lead
// to.
struct ExportCase {
    const char* name;
    const char* options;
    const char* file;
    // Header and chunk together: 60 + 2164 = 2224 for a program, 160 + 21748 = 21908 for the bank.
    std::size_t size;
    const char* report;  // after "<file>: "
};

// The rows pin down how the kind of file is chosen. A --program option gives a program under any
// file name; without one, a name ending in .fxp, in capitals too, gives the current program, and
// .fxb gives the bank.
const ExportCase kExports[] = {
    {"ProgramThree", "--program 3", "out.fxp", 2224, "program 3 \"WithCarrier\", 2224 bytes"},
    {"Bank", "", "out.fxb", 21908, "bank of 16 programs, 21908 bytes"},
    {"CurrentProgramForAnFxpName", "", "OUT.FXP", 2224, "program 0 \"Default\", 2224 bytes"},
    {"ProgramUnderAnyName", "--program 13", "deep.preset", 2224,
     "program 13 \"DeepChorus\", 2224 bytes"},
    {"BankOfTheNamedPlugin", "--plugin '" MARLUNE_PLUGIN "'", "named.fxb", 21908,
     "bank of 16 programs, 21908 bytes"},
};

class HostCliPresetExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(HostCliPresetExport, WritesTheFileOfItsSize) {
    const ExportCase& c = GetParam();
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / c.file;
    const CliRun run =
        runMarlune(std::string("preset export ") + c.options + " " + quoted(file.string()));
    // Without a successful run there may be no file, and file_size below would throw.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole output is compared, so an additional line would fail the test.
    EXPECT_EQ(run.out, file.string() + ": " + c.report + "\n");
    EXPECT_EQ(std::filesystem::file_size(file), c.size);
    // The output is the only name in the folder, so no temporary file stays behind.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{c.file});
}

// The row's name becomes the last part of the test's name; it has to be unique in the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Host, HostCliPresetExport, ::testing::ValuesIn(kExports),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HostCliPreset, ExportsAProgramAsFPChWithItsName) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "three.fxp";
    const CliRun run = runMarlune("preset export --program 3 " + quoted(file.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes bytes = ScratchFolder::read(file);
    // The size has to be certain before the slice at 60 to 64 is taken, since its iterators are
    // not checked against the end.
    ASSERT_EQ(bytes.size(), 2224u);
    EXPECT_EQ(firstBytes(bytes, 60), kProgramThreeHeader);
    // The chunk begins with the header's '7915' in reverse, which is how the same 32-bit number
    // looks with its low byte first.
    EXPECT_EQ(Bytes(bytes.begin() + 60, bytes.begin() + 64), (Bytes{'5', '1', '9', '7'}));
}

TEST(HostCliPreset, ExportsTheBankAsFBCh) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "bank.fxb";
    const CliRun run = runMarlune("preset export " + quoted(file.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes bytes = ScratchFolder::read(file);
    ASSERT_EQ(bytes.size(), 21908u);
    EXPECT_EQ(firstBytes(bytes, 160), bankHeader());
    EXPECT_EQ(Bytes(bytes.begin() + 160, bytes.begin() + 164), (Bytes{'5', '1', '9', '7'}));
}

struct ExportFailure {
    const char* name;
    const char* arguments;  // OUT stands for the output file's path
    const char* message;    // OUT as well
};

// Each message needs to appear somewhere in standard error. Rows that begin with "marlune:" hold a
// full line, the others just the words that tell the mistake.
const ExportFailure kExportFailures[] = {
    {"MissingFolder", "preset export absent/OUT",
     "marlune: absent/OUT: the folder absent does not exist\n"},
    {"ProgramTooHigh", "preset export --program 16 OUT",
     "marlune: program 16 is out of range: the plug-in has programs 0 to 15\n"},
    {"ProgramNegative", "preset export --program -1 OUT",
     "marlune: program -1 is out of range: the plug-in has programs 0 to 15\n"},
    {"ProgramNotANumber", "preset export --program three OUT", "Could not convert"},
    {"MissingPlugin", "preset export --plugin /nonexistent/Nothing.so OUT",
     "marlune: /nonexistent/Nothing.so: no such file\n"},
    {"NoOutput", "preset export", "out is required"},
    {"NoPresetCommand", "preset OUT", "A subcommand is required"},
};

// The search goes on after the inserted text, so a replacement that contains from is not replaced
// again. An empty from would match everywhere and never end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class HostCliPresetFailure : public ::testing::TestWithParam<ExportFailure> {};

// Run in the scratch folder, so relative names land there; the file already there stays.
TEST_P(HostCliPresetFailure, FailsWithTheReasonAndWritesNothing) {
    const ScratchFolder scratch;
    // The output file exists beforehand, so a failure that truncated or removed it would show.
    const std::filesystem::path kept = scratch.write("kept.fxp", "keep");
    const std::string arguments = replaced(GetParam().arguments, "OUT", "kept.fxp");
    const CliRun run = runMarlune(arguments, scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The message gets the same replacement as the arguments: "absent/OUT" is looked for as
    // "absent/kept.fxp".
    EXPECT_NE(run.err.find(replaced(GetParam().message, "OUT", "kept.fxp")), std::string::npos)
        << run.err;
    EXPECT_EQ(ScratchFolder::read(kept), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"kept.fxp"});
}

INSTANTIATE_TEST_SUITE_P(Host, HostCliPresetFailure, ::testing::ValuesIn(kExportFailures),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
