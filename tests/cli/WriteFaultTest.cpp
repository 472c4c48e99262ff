// Writing files when the disk runs out part-way: the marlune command's outputs, and the settings
// file the real plug-in rewrites beside itself when an instance goes. Nothing half written may
// stay behind, an older file under the name stays as it was, and the failure is said clearly.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/HostedPlugin.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Sound.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;  // -1 when it did not exit
    int signal = 0;     // what ended it otherwise
    std::string out;
    std::string err;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

// Straight to the program rather than through the shell: the file size limit then binds the
// command alone, and its output goes into pipes, which no such limit touches.
Outcome runMarlune(const std::string& arguments, const fs::path& folder, const SmallDisk* disk) {
    std::vector<std::string> argv = words(arguments);
    argv.insert(argv.begin(), MARLUNE_CLI);
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const std::string where = folder.string();

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
            dup2(err[1], STDERR_FILENO) < 0 || chdir(where.c_str()) != 0)
            _exit(127);
        if (disk) disk->imposeInChild();
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    pollfd streams[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[] = {&outcome.out, &outcome.err};
    int streamsOpen = 2;
    while (streamsOpen > 0) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --streamsOpen;
            }
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return outcome;
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

std::string bytesOf(const fs::path& file) {
    const std::vector<unsigned char> bytes = ScratchFolder::read(file);
    return {bytes.begin(), bytes.end()};
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// What stands under the target name before the command runs: not what the command writes.
std::string olderFile() {
    std::string text;
    for (int line = 0; line < 100; ++line)
        text += "an earlier take, line " + std::to_string(line) + ", to be kept as it is\n";
    return text;
}

struct WriteCase {
    const char* name;
    const char* arguments;
    const char* target;
};

void PrintTo(const WriteCase& write, std::ostream* out) { *out << write.name; }

const WriteCase kWrites[] = {
    // The built-in demo: 5.6 s of stereo, about 2 MB as 32-bit float WAV, 0.5 MB as FLAC.
    {"Wav", "render --tail 0 -o take.wav", "take.wav"},
    {"Flac", "render --tail 0 -o take.flac", "take.flac"},
    // Written only once the whole render is in, scaled.
    {"NormalizedFlac", "render --tail 0 --normalize -18 -o loud.flac", "loud.flac"},
    // Encoders that, like FLAC's, hold back their last bytes until the file is closed.
    {"Ogg", "render --tail 0 -o take.ogg", "take.ogg"},
    {"Mp3", "render --tail 0 -o take.mp3", "take.mp3"},
    {"Bank", "preset export bank.fxb", "bank.fxb"},
    {"Program", "preset export --program 5 toy.fxp", "toy.fxp"},
    {"Snapshot", "snapshot --program 1 -o editor.png", "editor.png"},
};

enum class Room {
    Nothing,
    Half,          // of the whole file
    AllButTheEnd,  // short by its last byte; on the tmpfs, which counts pages, by its last page
};

struct Situation {
    const char* name;
    Room room;
    bool olderFileThere;
};

void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.name; }

const Situation kSituations[] = {
    {"NoRoomOverAnOlderFile", Room::Nothing, true},
    {"HalfTheRoomForANewFile", Room::Half, false},
    {"AllButTheEndOverAnOlderFile", Room::AllButTheEnd, true},
};

const DiskFault kFaults[] = {DiskFault::FullFileSystem, DiskFault::FileSizeLimit};

using WriteFault = std::tuple<WriteCase, Situation, DiskFault>;

class WriteWhenTheDiskRunsOut : public ::testing::TestWithParam<WriteFault> {};

TEST_P(WriteWhenTheDiskRunsOut, FailsClearlyAndLeavesTheFolderAsItWas) {
    const auto& [write, situation, fault] = GetParam();

    // How big the whole file is, written once where there is room.
    std::uintmax_t whole = 0;
    if (situation.room != Room::Nothing) {
        const ScratchFolder plain;
        const Outcome run = runMarlune(write.arguments, plain.path(), nullptr);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        whole = fs::file_size(plain.path() / write.target);
    }
    const std::uintmax_t room = situation.room == Room::Nothing ? 0
                                : situation.room == Room::Half  ? whole / 2
                                                                : whole - 1;
    const std::string older = olderFile();

    std::string problem;
    const std::unique_ptr<SmallDisk> disk = SmallDisk::make(fault, whole + older.size(), problem);
    if (!disk) GTEST_SKIP() << faultName(fault) << " cannot be set up here: " << problem;
    const fs::path target = disk->path() / write.target;
    if (situation.olderFileThere) put(target, older);
    ASSERT_TRUE(disk->leaveRoom(room, problem)) << problem;

    const Outcome run = runMarlune(write.arguments, disk->path(), disk.get());

    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_GT(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.rfind("marlune: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(write.target), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(faultReason(fault)), std::string::npos) << run.err;
    if (situation.olderFileThere) {
        EXPECT_EQ(disk->names(), std::vector<std::string>{write.target});
        const std::string now = bytesOf(target);
        EXPECT_TRUE(now == older) << "the older file was replaced by " << now.size() << " bytes";
    } else {
        EXPECT_EQ(disk->names(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Host, WriteWhenTheDiskRunsOut,
    ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::ValuesIn(kSituations),
                       ::testing::ValuesIn(kFaults)),
    [](const ::testing::TestParamInfo<WriteFault>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name +
               "_" + faultName(std::get<2>(row.param));
    });

// An instance of the real plug-in, loaded from a copy on the small disk so that its settings file
// lies there too. The file holds one edited assignment, so the instance rewrites it when it goes.
class SettingsFileOnAFullDisk : public ::testing::TestWithParam<DiskFault> {};

constexpr int kCutoff = 37;
const std::string kSettings = "; edited by hand\n[midicc]\ncutoff=74\n";

struct Played {
    std::string loadError;
    float cutoffAfterController = -1;
    double energy = 0;
    bool finite = true;
};

// Loads the plug-in, plays a note over a voice-like tone and lets the instance go.
Played playAndClose(const fs::path& binary) {
    Played played;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(binary.string(), played.loadError);
    if (!plugin) return played;
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    plugin->resume();
    // Controller 74 moves Cutoff only as the settings file assigns it.
    plugin->sendEvents({HostedPlugin::midiEvent(0, 0xB0, 74, 0),
                        HostedPlugin::midiEvent(0, 0x90, 60, 100)});
    const std::vector<float> tone = sine(512 * 40, 44100, 220, 0.5);
    std::vector<float> left(512), right(512), in(512);
    for (int block = 0; block < 40; ++block) {
        std::copy_n(tone.begin() + block * 512, 512, in.begin());
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {left.data(), right.data()};
        plugin->process(inputs, outputs, 512);
        if (block == 0) played.cutoffAfterController = plugin->getParameter(kCutoff);
        for (int i = 0; i < 512; ++i) {
            played.finite = played.finite && std::isfinite(left[i]) && std::isfinite(right[i]);
            played.energy += double(left[i]) * left[i] + double(right[i]) * right[i];
        }
    }
    plugin->suspend();
    plugin.reset();
    return played;
}

TEST_P(SettingsFileOnAFullDisk, TheInstanceStillPlaysAndTheOldFileStays) {
    const DiskFault fault = GetParam();
    std::string problem;
    const std::unique_ptr<SmallDisk> disk =
        SmallDisk::make(fault, fs::file_size(MARLUNE_PLUGIN) + kSettings.size(), problem);
    if (!disk) GTEST_SKIP() << faultName(fault) << " cannot be set up here: " << problem;
    const fs::path binary = disk->path() / "Marlune.so", settings = disk->path() / "Marlune.ini";
    fs::copy_file(MARLUNE_PLUGIN, binary);
    put(settings, kSettings);
    // Less than the file holds already: no rewrite of it fits.
    ASSERT_TRUE(disk->leaveRoom(16, problem)) << problem;

    Played played;
    {
        const SmallDisk::Imposed limit(*disk);
        played = playAndClose(binary);
    }

    ASSERT_EQ(played.loadError, "");
    EXPECT_EQ(played.cutoffAfterController, 0.0f);
    EXPECT_TRUE(played.finite);
    EXPECT_GT(played.energy, 0.0);
    EXPECT_EQ(bytesOf(settings), kSettings);
    EXPECT_EQ(disk->names(), (std::vector<std::string>{"Marlune.ini", "Marlune.so"}));

    // With room again, the next instance writes the whole file over it.
    disk->makeRoom();
    played = playAndClose(binary);
    ASSERT_EQ(played.loadError, "");
    const std::string text = bytesOf(settings);
    EXPECT_EQ(text.rfind(kSettings, 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '='), 68) << text;
    EXPECT_EQ(disk->names(), (std::vector<std::string>{"Marlune.ini", "Marlune.so"}));
}

INSTANTIATE_TEST_SUITE_P(Host, SettingsFileOnAFullDisk, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<DiskFault>& row) {
                             return std::string(faultName(row.param));
                         });

}  // namespace
