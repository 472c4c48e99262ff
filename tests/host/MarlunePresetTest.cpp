// Preset files through the real plug-in: its chunks in files of the sizes they must have, round
// trips between instances, and files it must refuse without a change to its programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "host/PresetFile.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Carries presets out of one plug-in instance, through a file, into another, and compares names,
// values and the current program on both sides. Chunk presets are taken from the plug-in itself,
// while presets of plain values are filled in field by field. For files that must be refused, the
// whole state is captured before and after the attempt and has to be equal. Each test starts with
// a fresh instance and a scratch folder from the fixture, and loads a second instance where it
// needs a target.
constexpr VstInt32 kMarluneId = 0x37393135;  // '7915'
constexpr int kPrograms = 16;
constexpr int kParams = 68;
constexpr std::size_t kProgramChunkSize = 2164;
constexpr std::size_t kBankChunkSize = 21748;

// Returns null after a failed load, with the failure already recorded: ASSERT needs a function
// returning void, so callers must check the pointer themselves.
std::unique_ptr<HostedPlugin> loadMarlune() {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (!plugin) return nullptr;
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(1024);
    return plugin;
}

// The bank chunk holds every name and value of all programs: with the current program it is
// all a preset can change.
struct MarluneState {
    VstInt32 program;
    Bytes bank;

    // Compares the current program as well as every byte of the bank, so a refused file that only
    // switched programs is noticed too.
    bool operator==(const MarluneState&) const = default;
};

// If the bank can't be read, the test is already marked as failed and the state holds an empty
// bank.
MarluneState stateOf(HostedPlugin& plugin) {
    std::string error;
    const std::optional<PresetFile> bank = presetFromBank(plugin, error);
    EXPECT_TRUE(bank) << error;
    return {plugin.program(), bank ? bank->chunk : Bytes{}};
}

std::vector<float> valuesOf(HostedPlugin& plugin) {
    std::vector<float> values;
    for (int i = 0; i < kParams; ++i) values.push_back(plugin.getParameter(i));
    return values;
}

// Values can be read from the current program only, so this steps through all of them and then
// goes back. Without the return, later checks of the current program would see the last one.
std::vector<PresetProgram> programsOf(HostedPlugin& plugin) {
    const VstInt32 current = plugin.program();
    std::vector<PresetProgram> programs;
    for (int p = 0; p < kPrograms; ++p) {
        plugin.setProgram(p);
        programs.push_back({plugin.programName(), valuesOf(plugin)});
    }
    plugin.setProgram(current);
    return programs;
}

Bytes encoded(const PresetFile& preset) {
    std::string error;
    const std::optional<Bytes> bytes = preset.encode(error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : Bytes{};
}

// The assertion in SetUp keeps a test body from running with a null plug-in.
class MarlunePreset : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = loadMarlune();
        ASSERT_NE(plugin, nullptr);
    }

    std::string write(const std::string& name, const PresetFile& preset) {
        const std::string file = (scratch.path() / name).string();
        std::string error;
        EXPECT_TRUE(writePresetFile(preset, file, error)) << error;
        return file;
    }

    const ScratchFolder scratch;
    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(MarlunePreset, MakesChunkFormsOfTheChunkSizes) {
    std::string error;
    const std::optional<PresetFile> program = presetFromProgram(*plugin, error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->kind, PresetKind::ProgramChunk);
    EXPECT_EQ(program->pluginId, kMarluneId);
    EXPECT_EQ(program->pluginVersion, 1);
    // The count means parameters in a program preset but programs in a bank preset, 68 here and 16
    // below.
    EXPECT_EQ(program->count, kParams);
    EXPECT_EQ(program->programName, "Default");
    ASSERT_EQ(program->chunk.size(), kProgramChunkSize);
    // The chunk opens with the plug-in's id, least significant byte first: 0x37393135 is stored as
    // 35 31 39 37, which reads '5', '1', '9', '7'.
    EXPECT_EQ(Bytes(program->chunk.begin(), program->chunk.begin() + 4),
              (Bytes{'5', '1', '9', '7'}));
    // The file has 60 bytes before the chunk, 2224 in all. A bank file has 160, which makes 160 +
    // 21748 = 21908, the size of the factory file.
    EXPECT_EQ(encoded(*program).size(), 60 + kProgramChunkSize);

    const std::optional<PresetFile> bank = presetFromBank(*plugin, error);
    ASSERT_TRUE(bank) << error;
    EXPECT_EQ(bank->kind, PresetKind::BankChunk);
    EXPECT_EQ(bank->count, kPrograms);
    EXPECT_EQ(bank->chunk.size(), kBankChunkSize);
    EXPECT_EQ(encoded(*bank).size(), 160 + kBankChunkSize);
}

// A fresh instance holds the factory bank it applied at construction.
TEST_F(MarlunePreset, FreshBankIsTheFactoryBank) {
    std::string error;
    const std::optional<PresetFile> bank = presetFromBank(*plugin, error);
    ASSERT_TRUE(bank) << error;
    const Bytes factory = ScratchFolder::read(FACTORY_BANK);
    ASSERT_EQ(factory.size(), 21908u);
    // The whole file is compared, so the header fields have to match as well as the chunk.
    EXPECT_EQ(ScratchFolder::read(write("bank.fxb", *bank)), factory);
}

// The program chunk carries values only: the target program keeps its name.
TEST_F(MarlunePreset, ProgramChunkCarriesValuesIntoTheCurrentProgram) {
    // The source sits on program 3 with one value changed, the target on program 0. The values
    // must arrive in the target's current program, not in the slot they came from.
    plugin->setProgram(3);
    plugin->setParameter(0, 0.3f);
    const std::vector<float> expected = valuesOf(*plugin);
    std::string error;
    const std::optional<PresetFile> program = presetFromProgram(*plugin, error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->programName, "WithCarrier");
    const std::string file = write("program.fxp", *program);

    const auto target = loadMarlune();
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    EXPECT_EQ(target->program(), 0);
    EXPECT_EQ(valuesOf(*target), expected);
    EXPECT_EQ(target->programName(), "Default");
    // Slot 3 of the target still has its own name.
    EXPECT_EQ(target->programNameIndexed(3), "WithCarrier");
}

// Three different programs are in play: 5 is edited, 2 is current when the bank is taken, and 7 is
// current in the target. A load that took over the source's current program would leave the target
// on 2.
TEST_F(MarlunePreset, BankChunkCarriesEveryProgramAndKeepsTheCurrentOne) {
    plugin->setProgram(5);
    plugin->setParameter(1, 0.7f);
    plugin->setProgramName("Mine");
    plugin->setProgram(2);
    std::string error;
    const std::optional<PresetFile> bank = presetFromBank(*plugin, error);
    ASSERT_TRUE(bank) << error;
    const std::string file = write("bank.fxb", *bank);

    const auto target = loadMarlune();
    ASSERT_NE(target, nullptr);
    target->setProgram(7);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    EXPECT_EQ(target->program(), 7);
    EXPECT_EQ(target->programNameIndexed(5), "Mine");
    EXPECT_EQ(stateOf(*target).bank, stateOf(*plugin).bank);
    EXPECT_EQ(programsOf(*target)[5].values, programsOf(*plugin)[5].values);
}

// Unlike the chunk form, a preset of plain values brings its name along, so the target's program 0
// ends up as "Floats" with the values of the source's program 9.
TEST_F(MarlunePreset, ProgramOfValuesSetsTheCurrentProgramAndItsName) {
    plugin->setProgram(9);
    const std::vector<float> expected = valuesOf(*plugin);
    PresetFile preset;
    preset.kind = PresetKind::ProgramValues;
    preset.pluginId = kMarluneId;
    preset.pluginVersion = 1;
    preset.count = kParams;
    preset.programName = "Floats";
    preset.values = expected;
    const std::string file = write("values.fxp", preset);

    const auto target = loadMarlune();
    ASSERT_NE(target, nullptr);
    std::string error;
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    EXPECT_EQ(target->program(), 0);
    EXPECT_EQ(target->programName(), "Floats");
    EXPECT_EQ(valuesOf(*target), expected);
}

TEST_F(MarlunePreset, BankOfValuesSetsEveryProgramAndKeepsTheCurrentOne) {
    plugin->setProgram(4);
    plugin->setParameter(2, 0.1f);
    PresetFile preset;
    preset.kind = PresetKind::BankValues;
    preset.pluginId = kMarluneId;
    preset.pluginVersion = 1;
    preset.count = kPrograms;
    preset.programs = programsOf(*plugin);
    // Renamed only in the preset, after the programs were read, so the name can reach the target
    // through the file alone.
    preset.programs[11].name = "Eleven";
    const std::string file = write("values.fxb", preset);

    const auto target = loadMarlune();
    ASSERT_NE(target, nullptr);
    target->setProgram(6);
    std::string error;
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    // All sixteen programs have been written, and the target must still be on the one it had.
    EXPECT_EQ(target->program(), 6);
    const std::vector<PresetProgram> programs = programsOf(*target);
    for (int p = 0; p < kPrograms; ++p) {
        EXPECT_EQ(programs[p].name, preset.programs[p].name) << p;
        EXPECT_EQ(programs[p].values, preset.programs[p].values) << p;
    }
}

// Every cut of a real program file, and of a real bank file at the boundaries of its fields.
TEST_F(MarlunePreset, TruncatedFilesChangeNothing) {
    std::string error;
    const std::optional<PresetFile> program = presetFromProgram(*plugin, error);
    const std::optional<PresetFile> bank = presetFromBank(*plugin, error);
    ASSERT_TRUE(program && bank) << error;
    const Bytes programBytes = encoded(*program), bankBytes = encoded(*bank);
    // A program other than the first, so that a refused load which reset the current program would
    // show.
    plugin->setProgram(12);
    const MarluneState before = stateOf(*plugin);

    // Lengths from 0 up to one byte short of the 2224 of the full file; each must be refused as
    // truncated.
    for (std::size_t length = 0; length < programBytes.size(); ++length) {
        const std::string file =
            scratch.write("cut.fxp", Bytes(programBytes.begin(), programBytes.begin() + length))
                .string();
        EXPECT_FALSE(loadPresetFile(*plugin, file, error)) << length;
        EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;
    }
    // Every cut of the bank is decoded in memory, without a file or the plug-in. Only the chosen
    // lengths below go the whole way.
    for (std::size_t length = 0; length < bankBytes.size(); ++length) {
        const Bytes cut(bankBytes.begin(), bankBytes.begin() + length);
        EXPECT_FALSE(PresetFile::decode(cut, error)) << length;
    }
    // The fields end at 28 (the leading words), 156 (the reserved bytes) and 160 (the chunk's
    // size), so the lengths lie just before and on these ends. 161 holds a single byte of the
    // chunk, and 21907 lacks only the last one.
    for (std::size_t length : {0, 4, 8, 27, 28, 155, 156, 159, 160, 161, 21907}) {
        const std::string file =
            scratch.write("cut.fxb", Bytes(bankBytes.begin(), bankBytes.begin() + length)).string();
        EXPECT_FALSE(loadPresetFile(*plugin, file, error)) << length;
        EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;
    }
    // One comparison covers all the attempts above, since they ran on the same instance.
    EXPECT_TRUE(stateOf(*plugin) == before);
}

// One preset that doesn't fit the plug-in, with the exact reason expected. The name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct MisfitCase {
    const char* name;
    PresetKind kind;
    VstInt32 id;
    int entries;  // values of a program, or programs of a bank
    const char* error;
};

// Adds the parameter to the existing fixture, so these cases use the same plug-in, folder and
// write helper.
class MarlunePresetMisfit : public MarlunePreset,
                            public ::testing::WithParamInterface<MisfitCase> {};

TEST_P(MarlunePresetMisfit, IsRefusedAndChangesNothing) {
    const MisfitCase& c = GetParam();
    PresetFile preset;
    preset.kind = c.kind;
    preset.pluginId = c.id;
    preset.pluginVersion = 1;
    // The count agrees with the entries filled in below, so a file of values is consistent in
    // itself and misfits only this plug-in.
    preset.count = c.entries;
    switch (c.kind) {
    case PresetKind::ProgramChunk:
    // Zeros are enough for both chunk kinds, as their cases are to be refused for the plug-in id.
    case PresetKind::BankChunk: preset.chunk = Bytes(kProgramChunkSize, 0); break;
    case PresetKind::ProgramValues: preset.values.assign(c.entries, 0.5f); break;
    case PresetKind::BankValues:
        preset.programs.assign(c.entries, PresetProgram{"P", std::vector<float>(kParams, 0.5f)});
        break;
    }
    const std::string file = write("misfit", preset);
    plugin->setProgram(8);
    const MarluneState before = stateOf(*plugin);
    std::string error;
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    // The message must match in full, with the file's path in front of the reason.
    EXPECT_EQ(error, file + ": " + c.error);
    EXPECT_TRUE(stateOf(*plugin) == before);
}

// One case for each kind of preset: the chunk forms carry a foreign id, the first differing from
// the right one in its last byte only, and the value forms have the right id but too few entries,
// 40 of 68 values and 15 of 16 programs.
INSTANTIATE_TEST_SUITE_P(
    Host, MarlunePresetMisfit,
    ::testing::Values(
        MisfitCase{"ProgramChunkForAnotherPlugin", PresetKind::ProgramChunk, 0x37393136, kParams,
                   "the preset is for plug-in '7916' (0x37393136), this plug-in is '7915' "
                   "(0x37393135)"},
        MisfitCase{"BankChunkForAnotherPlugin", PresetKind::BankChunk, 0x50726231, kPrograms,
                   "the preset is for plug-in 'Prb1' (0x50726231), this plug-in is '7915' "
                   "(0x37393135)"},
        MisfitCase{"ProgramOfFewerValues", PresetKind::ProgramValues, kMarluneId, 40,
                   "the preset has 40 parameter values, the plug-in has 68 parameters"},
        MisfitCase{"BankOfFewerPrograms", PresetKind::BankValues, kMarluneId, 15,
                   "the bank has 15 programs, the plug-in has 16 programs"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
