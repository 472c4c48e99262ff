// `marlune render --preset` with banks of format version 2, which record their current program:
// what other hosts write and what `marlune play` keeps between runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/StateFile.h"
#include "host/HostedPlugin.h"
#include "host/PresetFile.h"
#include "tests/cli/CliRun.h"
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

CliRun renderDemo(const ScratchFolder& scratch, const std::string& options) {
    const CliRun run = runMarlune("render --tail 0 " + options, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
}

// The demo renders the program it names: the same samples as the demo on that program, chosen
// with --program and given the same settings.
void expectDemoOf(const ScratchFolder& scratch, const std::string& preset,
                  const std::string& sameSound, const std::string& programText) {
    const CliRun run = renderDemo(scratch, "--preset " + preset + " -o preset.wav");
    EXPECT_EQ(run.out.rfind("The built-in demo: " + programText + " plays demo-chords.mid", 0), 0u)
        << run.out;
    renderDemo(scratch, sameSound + " -o program.wav");
    const Sound fromPreset = readSound(scratch.path() / "preset.wav");
    ASSERT_EQ(fromPreset.channels.size(), 2u);
    EXPECT_EQ(fromPreset.channels, readSound(scratch.path() / "program.wav").channels);
}

TEST(RenderVersion2Bank, ChunkBankPlaysItsCurrentProgram) {
    const ScratchFolder scratch;
    scratch.write("toy.fxb", ofVersion(factoryBank(), 2, 5));
    expectDemoOf(scratch, "toy.fxb", "--program 5", "program 5 \"Toy\"");
}

// The state file of `marlune play`: its bank, with Cutoff lowered in program 7, then program 7.
TEST(RenderVersion2Bank, ThePlayersStateFilePlaysItsSound) {
    const ScratchFolder scratch;
    {
        std::string error;
        std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
        ASSERT_TRUE(plugin) << error;
        plugin->open();
        plugin->setProgram(7);
        plugin->setParameter(37, 0.25f);  // Cutoff
        ASSERT_EQ(plugin->paramName(37), "Cutoff");
        ASSERT_TRUE(saveState(*plugin, (scratch.path() / "standalone.fxb").string(), error))
            << error;
    }
    expectDemoOf(scratch, "standalone.fxb", "--program 7 --set Cutoff=0.25",
                 "program 7 \"Rough\"");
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
