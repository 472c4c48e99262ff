// The settings-file writer when the disk runs out part-way: it answers false, the old file reads
// as before, byte for byte, and nothing of the failed write stays beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/os/PrivateProfile.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string manyKeys() {
    std::string text = "[midicc]\n";
    for (int i = 0; i < 1000; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i % 128) + "\n";
    return text;
}

struct FaultCase {
    const char* name;
    std::optional<std::string> before;  // none: there is no file yet
    const char* key;
    const char* value;
    int valueBefore;       // what the key reads before, and after the failed write
    std::uintmax_t room;   // for new bytes
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase kCases[] = {
    {"ReplacingAKeyOfAWindowsFile", "; by hand\r\n[midicc]\r\nCutoff=74\r\nVolume=7\r\n", "Cutoff",
     "20", 74, 16},
    // Several kilobytes, so the write stops in the middle of the file.
    {"AddingAKeyToALargeFile", manyKeys(), "Extra", "5", -1, 4096},
    {"CreatingTheFile", std::nullopt, "Cutoff", "20", -1, 0},
};

const DiskFault kFaults[] = {DiskFault::FullFileSystem, DiskFault::FileSizeLimit};

using ProfileFault = std::tuple<FaultCase, DiskFault>;

class PrivateProfileOnAFullDisk : public ::testing::TestWithParam<ProfileFault> {};

TEST_P(PrivateProfileOnAFullDisk, AnswersFalseAndKeepsTheOldFile) {
    const auto& [c, fault] = GetParam();
    std::string problem;
    const std::unique_ptr<SmallDisk> disk =
        SmallDisk::make(fault, c.before ? c.before->size() : 0, problem);
    if (!disk) GTEST_SKIP() << faultName(fault) << " cannot be set up here: " << problem;
    const fs::path file = disk->path() / "Marlune.ini";
    if (c.before) std::ofstream(file, std::ios::binary) << *c.before;
    ASSERT_TRUE(disk->leaveRoom(c.room, problem)) << problem;

    bool written = true;
    {
        const SmallDisk::Imposed limit(*disk);
        written = writePrivateProfileString("midicc", c.key, c.value, file.c_str());
    }

    EXPECT_FALSE(written);
    if (c.before) {
        EXPECT_EQ(contents(file), *c.before);
        EXPECT_EQ(disk->names(), std::vector<std::string>{"Marlune.ini"});
    } else {
        EXPECT_EQ(disk->names(), std::vector<std::string>{});
    }
    EXPECT_EQ(getPrivateProfileInt("midicc", c.key, -1, file.c_str()), c.valueBefore);

    // With room again the same call goes through.
    disk->makeRoom();
    EXPECT_TRUE(writePrivateProfileString("midicc", c.key, c.value, file.c_str()));
    EXPECT_EQ(getPrivateProfileInt("midicc", c.key, -1, file.c_str()), std::stoi(c.value));
    EXPECT_EQ(disk->names(), std::vector<std::string>{"Marlune.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PrivateProfileOnAFullDisk,
    ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kFaults)),
    [](const ::testing::TestParamInfo<ProfileFault>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + faultName(std::get<1>(row.param));
    });

}  // namespace
