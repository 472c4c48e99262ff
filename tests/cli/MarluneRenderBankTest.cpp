// `marlune render --preset` with banks of format version 2, which record their current program,
// as other hosts write them; tests/play/StateFileTest.cpp renders the one `marlune play` keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/PresetFile.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/DemoRender.h"
#include "tests/cli/RenderProbeRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Version 2 is the layout of version 1 with the current program in the first reserved word.
constexpr std::size_t kVersionAt = 12;
constexpr std::size_t kCurrentProgramAt = 28;

Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(word >> (24 - 8 * i));
    return bytes;
}

Bytes ofVersion(const Bytes& bank, std::uint32_t version, std::uint32_t current) {
    return patched(patched(bank, kVersionAt, version), kCurrentProgramAt, current);
}

Bytes factoryBank() {
    return ScratchFolder::read(FACTORY_BANK);
}

TEST(RenderVersion2Bank, ChunkBankPlaysItsCurrentProgram) {
    const ScratchFolder scratch;
    scratch.write("toy.fxb", ofVersion(factoryBank(), 2, 5));
    expectDemoOf(scratch, "toy.fxb", "--program 5", "program 5 \"Toy\"");
}

// The render probe has two programs of three parameters and no chunks. The bank goes into each
// program in turn, then the program the file records is selected, not the one current before.
TEST(RenderVersion2Bank, BankOfValuesEndsOnItsCurrentProgram) {
    PresetFile bank;
    bank.kind = PresetKind::BankValues;
    bank.pluginId = 0x526e6450;  // 'RndP'
    bank.count = 2;
    bank.programs = {{"A", {0.25f, 0.5f, 0.0f}}, {"B", {0.75f, 0.125f, 0.0f}}};
    std::string error;
    const std::optional<Bytes> version1 = bank.encode(error);
    ASSERT_TRUE(version1) << error;
    const ScratchFolder scratch;
    writeSound(scratch.path() / "ok.wav", 44100, {sine(441, 44100, 441, 0.5)});
    scratch.write("bank.fxb", ofVersion(*version1, 2, 1));
    const RenderProbeRun run =
        renderWithProbe(scratch.path(), "--input ok.wav --preset bank.fxb --tail 0 -o out.wav");
    ASSERT_EQ(run.cli.exitCode, 0) << run.cli.err;
    EXPECT_EQ(run.calls(),
              (std::vector<std::string>{"open", "rate 44100", "block 512", "mains 1", "program 0",
                                        "param 0 0.25", "param 1 0.5", "param 2 0", "program 1",
                                        "param 0 0.75", "param 1 0.125", "param 2 0", "program 1",
                                        "mains 0", "close"}));
}

struct RefusedBank {
    const char* name;
    std::uint32_t version, current;
    const char* error;
};

class RenderRefusedBank : public ::testing::TestWithParam<RefusedBank> {};

TEST_P(RenderRefusedBank, SaysWhyAndWritesNothing) {
    const ScratchFolder scratch;
    scratch.write("bank.fxb", ofVersion(factoryBank(), GetParam().version, GetParam().current));
    const CliRun run = runMarlune("render --tail 0 --preset bank.fxb -o out.wav", scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string("marlune: bank.fxb: ") + GetParam().error + "\n");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"bank.fxb"});
}

INSTANTIATE_TEST_SUITE_P(
    Host, RenderRefusedBank,
    ::testing::Values(
        RefusedBank{"UnknownVersion", 3, 0,
                    "format version 3 is not supported (only versions 1 and 2 are)"},
        RefusedBank{"CurrentProgramOutOfRange", 2, 16,
                    "the bank's current program 16 is out of range: the plug-in has programs 0 "
                    "to 15"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
