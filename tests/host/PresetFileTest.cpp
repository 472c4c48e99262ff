// Preset files against the probe fixtures: the four layouts byte for byte, every way a file can
// be wrong, and what reaches the plug-in when a file is applied or refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "host/PresetFile.h"
#include "tests/host/BigEndianWriter.h"
#include "tests/host/ScratchFolder.h"
#include "tests/host/fixtures/ProbeProtocol.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t kCcnK = 0x43636e4b;
constexpr std::uint32_t kFPCh = 0x46504368;
constexpr std::uint32_t kFBCh = 0x46424368;
constexpr std::uint32_t kFxCk = 0x4678436b;
constexpr std::uint32_t kFxBk = 0x4678426b;
constexpr std::uint32_t kPrb1 = 0x50726231;
constexpr std::uint32_t kPrb2 = 0x50726232;

// The chunk probe's first program just after loading, as an 'FPCh' file: 60 bytes of header and
// name, then its 12-byte chunk, the values 0, 0.25 and 1 as little-endian float32.
const Bytes kProgramChunkFile = {
    'C',  'c',  'n',  'K',  0x00, 0x00, 0x00, 0x40,  // byteSize 64 = 72 - 8
    'F',  'P',  'C',  'h',  0x00, 0x00, 0x00, 0x01,  // form, format version 1
    'P',  'r',  'b',  '1',  0x00, 0x00, 0x00, 0x03,  // fxID, fxVersion = AEffect.version 3
    0x00, 0x00, 0x00, 0x03,                          // numParams
    'F',  'i',  'r',  's',  't',  0,    0,    0,    0,    0,    0,    0,    0, 0,  // prgName[28]
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0,
    0x00, 0x00, 0x00, 0x0c,  // chunkSize 12
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3e, 0x00, 0x00, 0x80, 0x3f,
};

// The bank of the chunk probe once program 1 holds 0.5, 0.75 and 0.125: 160 + 40 bytes.
Bytes bankChunkFile() {
    BigEndianWriter out;
    out.word(kCcnK).word(192).word(kFBCh).word(1).word(kPrb1).word(3).word(2).zeros(128);
    out.word(40);
    out.text("First", 8).littleFloat(0.0f).littleFloat(0.25f).littleFloat(1.0f);
    out.text("Second", 8).littleFloat(0.5f).littleFloat(0.75f).littleFloat(0.125f);
    return out.result();
}

// The plain probe's first program: 56 bytes of header and name, then three big-endian floats.
Bytes programValuesFile() {
    BigEndianWriter out;
    out.word(kCcnK).word(60).word(kFxCk).word(1).word(kPrb1).word(3).word(3).text("First", 28);
    out.word(0x00000000).word(0x3e800000).word(0x3f800000);
    return out.result();
}

// The plain probe's bank, program 1 as above: 156 bytes, then two 68-byte 'FxCk' forms.
Bytes bankValuesFile() {
    BigEndianWriter out;
    out.word(kCcnK).word(284).word(kFxBk).word(1).word(kPrb1).word(3).word(2).zeros(128);
    out.word(kCcnK).word(60).word(kFxCk).word(1).word(kPrb1).word(3).word(3).text("First", 28);
    out.word(0x00000000).word(0x3e800000).word(0x3f800000);
    out.word(kCcnK).word(60).word(kFxCk).word(1).word(kPrb1).word(3).word(3).text("Second", 28);
    out.word(0x3f000000).word(0x3f400000).word(0x3e000000);
    return out.result();
}

// Variants with other contents, their sizes worked out from the layout.
Bytes programForm(const std::string& name, const std::vector<float>& values,
                  std::uint32_t id = kPrb1) {
    BigEndianWriter out;
    out.word(kCcnK).word(static_cast<std::uint32_t>(48 + 4 * values.size())).word(kFxCk).word(1);
    out.word(id).word(3).word(static_cast<std::uint32_t>(values.size())).text(name, 28);
    for (float value : values) out.floatWord(value);
    return out.result();
}

Bytes bankForm(const std::vector<Bytes>& programs, std::uint32_t id = kPrb1) {
    std::size_t size = 148;
    for (const Bytes& program : programs) size += program.size();
    BigEndianWriter out;
    out.word(kCcnK).word(static_cast<std::uint32_t>(size)).word(kFxBk).word(1).word(id).word(3);
    out.word(static_cast<std::uint32_t>(programs.size())).zeros(128);
    for (const Bytes& program : programs) out.bytes(program);
    return out.result();
}

Bytes chunkForm(bool bank, const Bytes& chunk, std::uint32_t id = kPrb1) {
    BigEndianWriter out;
    out.word(kCcnK).word(static_cast<std::uint32_t>((bank ? 152 : 52) + chunk.size()));
    out.word(bank ? kFBCh : kFPCh).word(1).word(id).word(3).word(bank ? 2 : 3);
    if (bank)
        out.zeros(128);
    else
        out.text("Chunky", 28);
    return out.word(static_cast<std::uint32_t>(chunk.size())).bytes(chunk).result();
}

Bytes littleFloats(const std::vector<float>& values) {
    BigEndianWriter out;
    for (float value : values) out.littleFloat(value);
    return out.result();
}

Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(word >> (24 - 8 * i));
    return bytes;
}

Bytes firstBytes(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

std::unique_ptr<HostedPlugin> loadProbe(const char* path) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(path, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

ProbeState stateOf(HostedPlugin& plugin) {
    ProbeState state{};
    plugin.dispatch(kProbeReadState, 0, 0, &state);
    return state;
}

// Everything a preset can reach, and every call that could have reached it.
void expectSameState(const ProbeState& actual, const ProbeState& expected) {
    EXPECT_EQ(actual.currentProgram, expected.currentProgram);
    for (int p = 0; p < kProbePrograms; ++p) {
        EXPECT_STREQ(actual.programNames[p], expected.programNames[p]) << "program " << p;
        for (int i = 0; i < kProbeParams; ++i)
            EXPECT_EQ(actual.params[p][i], expected.params[p][i]) << "program " << p << ' ' << i;
    }
    EXPECT_EQ(actual.parameterSets, expected.parameterSets);
    EXPECT_EQ(actual.programSets, expected.programSets);
    EXPECT_EQ(actual.programNameSets, expected.programNameSets);
    EXPECT_EQ(actual.chunkSets, expected.chunkSets);
}

void expectValues(const ProbeState& state, int program, const std::vector<float>& values) {
    for (int i = 0; i < kProbeParams; ++i)
        EXPECT_EQ(state.params[program][i], values[i]) << "program " << program << ' ' << i;
}

// Program 1 of the probe gets the values the expected banks hold; program 0 stays current.
void setSecondProgram(HostedPlugin& plugin) {
    plugin.setProgram(1);
    plugin.setParameter(0, 0.5f);
    plugin.setParameter(1, 0.75f);
    plugin.setParameter(2, 0.125f);
    plugin.setProgram(0);
}

struct LayoutCase {
    const char* name;
    const char* fixture;
    bool bank;
    Bytes (*expected)();
    PresetKind kind;
};

const LayoutCase kLayouts[] = {
    {"ProgramChunk", PROBE_CHUNKS_FIXTURE, false, [] { return kProgramChunkFile; },
     PresetKind::ProgramChunk},
    {"BankChunk", PROBE_CHUNKS_FIXTURE, true, bankChunkFile, PresetKind::BankChunk},
    {"ProgramValues", PROBE_FIXTURE, false, programValuesFile, PresetKind::ProgramValues},
    {"BankValues", PROBE_FIXTURE, true, bankValuesFile, PresetKind::BankValues},
};

class PresetLayout : public ::testing::TestWithParam<LayoutCase> {};

// A probe with the ProgramChunks flag gives the chunk forms, one without the float forms.
TEST_P(PresetLayout, IsWhatThePluginGivesByteForByte) {
    const LayoutCase& c = GetParam();
    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    setSecondProgram(*plugin);
    std::string error;
    const std::optional<PresetFile> preset =
        c.bank ? PresetFile::fromBank(*plugin, error) : PresetFile::fromProgram(*plugin, error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->kind, c.kind);

    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "made";
    ASSERT_TRUE(preset->write(file.string(), error)) << error;
    EXPECT_EQ(ScratchFolder::read(file), c.expected());
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"made"});
}

TEST_P(PresetLayout, DecodesAndEncodesToTheSameBytes) {
    const Bytes bytes = GetParam().expected();
    std::string error;
    const std::optional<PresetFile> preset = PresetFile::decode(bytes, error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->kind, GetParam().kind);
    EXPECT_EQ(preset->isBank(), GetParam().bank);
    EXPECT_EQ(preset->pluginId, static_cast<VstInt32>(kPrb1));
    EXPECT_EQ(preset->pluginVersion, 3);
    EXPECT_EQ(preset->count, GetParam().bank ? 2 : 3);
    const std::optional<Bytes> encoded = preset->encode(error);
    ASSERT_TRUE(encoded) << error;
    EXPECT_EQ(*encoded, bytes);
}

// At every length short of the whole, whatever the cut falls on.
TEST_P(PresetLayout, RefusesEveryTruncationAndLeavesThePluginAlone) {
    const Bytes bytes = GetParam().expected();
    const auto plugin = loadProbe(GetParam().fixture);
    ASSERT_NE(plugin, nullptr);
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut = firstBytes(bytes, length);
        std::string error;
        EXPECT_FALSE(PresetFile::decode(cut, error)) << length;
        EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;

        const std::string file = scratch.write("cut", cut).string();
        error.clear();
        EXPECT_FALSE(loadPresetFile(*plugin, file, error)) << length;
        EXPECT_EQ(error.rfind(file + ": truncated", 0), 0u) << length << ": " << error;
    }
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PresetFile, DecodesTheFieldsOfEachForm) {
    std::string error;
    const std::optional<PresetFile> programChunk = PresetFile::decode(kProgramChunkFile, error);
    ASSERT_TRUE(programChunk) << error;
    EXPECT_EQ(programChunk->programName, "First");
    EXPECT_EQ(programChunk->chunk, littleFloats({0.0f, 0.25f, 1.0f}));

    const std::optional<PresetFile> bankChunk = PresetFile::decode(bankChunkFile(), error);
    ASSERT_TRUE(bankChunk) << error;
    EXPECT_EQ(bankChunk->chunk.size(), 40u);
    EXPECT_EQ(bankChunk->programName, "");

    const std::optional<PresetFile> program = PresetFile::decode(programValuesFile(), error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->programName, "First");
    EXPECT_EQ(program->values, (std::vector<float>{0.0f, 0.25f, 1.0f}));

    const std::optional<PresetFile> bank = PresetFile::decode(bankValuesFile(), error);
    ASSERT_TRUE(bank) << error;
    ASSERT_EQ(bank->programs.size(), 2u);
    EXPECT_EQ(bank->programs[0].name, "First");
    EXPECT_EQ(bank->programs[1].name, "Second");
    EXPECT_EQ(bank->programs[1].values, (std::vector<float>{0.5f, 0.75f, 0.125f}));
}

// A name using all 28 bytes has no terminating zero and still ends there.
TEST(PresetFile, ReadsANameFillingItsField) {
    const std::string name(28, 'n');
    std::string error;
    const std::optional<PresetFile> preset =
        PresetFile::decode(programForm(name, {0.0f, 0.25f, 1.0f}), error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->programName, name);
}

struct CorruptCase {
    const char* name;
    const char* fixture;
    Bytes (*bytes)();
    const char* error;
};

const CorruptCase kCorruptFiles[] = {
    {"BadMagic", PROBE_CHUNKS_FIXTURE, [] { return patched(kProgramChunkFile, 0, 0x43636e58); },
     "does not start with 'CcnK': not a preset"},
    {"TextFile", PROBE_FIXTURE, [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; },
     "does not start with 'CcnK'"},
    {"ByteSizeTooLarge", PROBE_CHUNKS_FIXTURE, [] { return patched(kProgramChunkFile, 4, 65); },
     "truncated: the header's byte size is 65, 64 bytes follow it"},
    {"ByteSizeTooSmall", PROBE_CHUNKS_FIXTURE, [] { return patched(kProgramChunkFile, 4, 63); },
     "trailing bytes: the header's byte size is 63, 64 bytes follow it"},
    {"ByteSizeHuge", PROBE_CHUNKS_FIXTURE, [] { return patched(kProgramChunkFile, 4, 0xffffffff); },
     "truncated: the header's byte size is 4294967295, 64 bytes follow it"},
    {"TrailingByte", PROBE_FIXTURE,
     [] {
         Bytes bytes = programValuesFile();
         bytes.push_back(0);
         return bytes;
     },
     "trailing bytes: the header's byte size is 60, 61 bytes follow it"},
    {"UnknownForm", PROBE_FIXTURE, [] { return patched(programValuesFile(), 8, 0x46785a5a); },
     "unknown form 'FxZZ' (known: 'FPCh', 'FBCh', 'FxCk', 'FxBk')"},
    {"FormatVersion", PROBE_FIXTURE, [] { return patched(programValuesFile(), 12, 2); },
     "format version 2 is not supported (only version 1 is)"},
    {"ProgramChunkSizeShort", PROBE_CHUNKS_FIXTURE,
     [] { return patched(kProgramChunkFile, 56, 11); },
     "the chunk size 11 does not match the 12 bytes after it"},
    {"ProgramChunkSizeLong", PROBE_CHUNKS_FIXTURE,
     [] { return patched(kProgramChunkFile, 56, 13); },
     "the chunk size 13 does not match the 12 bytes after it"},
    {"ProgramChunkSizeNegative", PROBE_CHUNKS_FIXTURE,
     [] { return patched(kProgramChunkFile, 56, 0xffffffff); },
     "the chunk size -1 does not match the 12 bytes after it"},
    {"ProgramChunkHeaderOnly", PROBE_CHUNKS_FIXTURE,
     [] { return patched(firstBytes(kProgramChunkFile, 28), 4, 20); },
     "truncated: a program chunk needs at least 60 bytes, the file has 28"},
    {"BankChunkSize", PROBE_CHUNKS_FIXTURE, [] { return patched(bankChunkFile(), 156, 41); },
     "the chunk size 41 does not match the 40 bytes after it"},
    {"BankChunkHeaderOnly", PROBE_CHUNKS_FIXTURE,
     [] { return patched(firstBytes(bankChunkFile(), 28), 4, 20); },
     "truncated: a bank chunk needs at least 160 bytes, the file has 28"},
    {"ValueCountHigh", PROBE_FIXTURE, [] { return patched(programValuesFile(), 24, 4); },
     "4 parameters need 16 bytes of values, there are 12"},
    {"ValueCountNegative", PROBE_FIXTURE,
     [] { return patched(programValuesFile(), 24, 0xffffffff); }, "negative parameter count -1"},
    {"ProgramValuesHeaderOnly", PROBE_FIXTURE,
     [] { return patched(firstBytes(programValuesFile(), 28), 4, 20); },
     "truncated: a program of values needs at least 56 bytes, there are 28"},
    {"BankValuesHeaderOnly", PROBE_FIXTURE,
     [] { return patched(firstBytes(bankValuesFile(), 28), 4, 20); },
     "truncated: a bank of values needs at least 156 bytes, the file has 28"},
    {"ProgramCountHigh", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 24, 3); },
     "truncated: 3 programs cannot fit in the 136 bytes after the bank header"},
    {"ProgramCountHuge", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 24, 0x7fffffff); },
     "truncated: 2147483647 programs cannot fit in the 136 bytes after the bank header"},
    {"ProgramCountLow", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 24, 1); },
     "trailing bytes: 68 bytes after the last program"},
    {"ProgramCountNegative", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), 24, 0xffffffff); }, "negative program count -1"},
    // Program 1 of the bank starts at byte 224.
    {"InnerMagic", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 224, 0x58585858); },
     "program 1 of the bank: does not start with 'CcnK'"},
    {"InnerByteSizeLong", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 228, 61); },
     "program 1 of the bank: truncated: the header's byte size is 61, 60 bytes follow it in "
     "the bank"},
    {"InnerByteSizeShort", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 160, 59); },
     "program 0 of the bank: 3 parameters need 12 bytes of values, there are 11"},
    {"InnerForm", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 232, kFPCh); },
     "program 1 of the bank: form 'FPCh' where 'FxCk' belongs"},
    {"InnerVersion", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 236, 2); },
     "program 1 of the bank: format version 2 is not supported"},
    {"InnerId", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 240, kPrb2); },
     "program 1 of the bank: for plug-in 'Prb2' (0x50726232), the bank for 'Prb1' "
     "(0x50726231)"},
    {"InnerValueCount", PROBE_FIXTURE, [] { return patched(bankValuesFile(), 248, 2); },
     "program 1 of the bank: 2 parameters need 8 bytes of values, there are 12"},
};

class PresetCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PresetCorruptFile, IsRefusedWithItsReasonAndLeavesThePluginAlone) {
    const CorruptCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(PresetFile::decode(c.bytes(), error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;

    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    const std::string file = scratch.write("corrupt.fxb", c.bytes()).string();
    error.clear();
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetCorruptFile, ::testing::ValuesIn(kCorruptFiles),
                         [](const auto& row) { return std::string(row.param.name); });

struct MisfitCase {
    const char* name;
    const char* fixture;
    Bytes (*bytes)();
    const char* error;
};

// Well-formed files whose contents do not fit the plug-in they are applied to.
const MisfitCase kMisfits[] = {
    {"ProgramChunkForAnotherPlugin", PROBE_CHUNKS_FIXTURE,
     [] { return patched(kProgramChunkFile, 16, kPrb2); },
     "the preset is for plug-in 'Prb2' (0x50726232), this plug-in is 'Prb1' (0x50726231)"},
    {"BankValuesForAnotherPlugin", PROBE_FIXTURE,
     [] {
         return bankForm({programForm("A", {0, 0, 0}, kPrb2), programForm("B", {0, 0, 0}, kPrb2)},
                         kPrb2);
     },
     "the preset is for plug-in 'Prb2' (0x50726232), this plug-in is 'Prb1' (0x50726231)"},
    {"ProgramChunkWithoutChunks", PROBE_FIXTURE, [] { return kProgramChunkFile; },
     "the preset holds a chunk, the plug-in does not take chunks"},
    {"BankChunkWithoutChunks", PROBE_FIXTURE, bankChunkFile,
     "the preset holds a chunk, the plug-in does not take chunks"},
    {"EmptyChunk", PROBE_CHUNKS_FIXTURE, [] { return chunkForm(false, {}); },
     "the preset's chunk is empty"},
    {"ExtraValue", PROBE_FIXTURE,
     [] {
         return programForm("Four", {0, 0, 0, 0});
     },
     "the preset has 4 parameter values, the plug-in has 3 parameters"},
    {"MissingValue", PROBE_CHUNKS_FIXTURE,
     [] {
         return programForm("Two", {0, 0});
     },
     "the preset has 2 parameter values, the plug-in has 3 parameters"},
    {"FewerPrograms", PROBE_FIXTURE,
     [] {
         return bankForm({programForm("One", {0, 0, 0})});
     },
     "the bank has 1 program, the plug-in has 2 programs"},
    {"ShortProgramInBank", PROBE_FIXTURE,
     [] {
         return bankForm({programForm("A", {0, 0, 0}), programForm("B", {0, 0})});
     },
     "program 1 of the bank has 2 parameter values, the plug-in has 3 parameters"},
};

class PresetMisfit : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(PresetMisfit, IsRefusedBeforeThePluginHearsOfIt) {
    const MisfitCase& c = GetParam();
    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    plugin->setProgram(1);
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    const std::string file = scratch.write("misfit.fxp", c.bytes()).string();
    std::string error;
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    EXPECT_EQ(error, file + ": " + c.error);
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetMisfit, ::testing::ValuesIn(kMisfits),
                         [](const auto& row) { return std::string(row.param.name); });

class PresetApply : public ::testing::Test {
protected:
    // Loads the probe and makes program 1 current; false when it does not load.
    bool load(const char* fixture) {
        plugin = loadProbe(fixture);
        if (!plugin) return false;
        plugin->setProgram(1);
        before = stateOf(*plugin);
        return true;
    }

    bool apply(const Bytes& bytes, std::string& error) {
        return loadPresetFile(*plugin, scratch.write("preset", bytes).string(), error);
    }

    const ScratchFolder scratch;
    std::unique_ptr<HostedPlugin> plugin;
    ProbeState before{};
};

// The chunk carries no name: the program keeps its own.
TEST_F(PresetApply, ProgramChunkGoesIntoTheCurrentProgramThroughSetChunk) {
    ASSERT_TRUE(load(PROBE_CHUNKS_FIXTURE));
    std::string error;
    ASSERT_TRUE(apply(chunkForm(false, littleFloats({0.5f, 0.375f, 0.0625f})), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.chunkSets, 1);
    EXPECT_EQ(after.parameterSets, 0);
    EXPECT_EQ(after.programNameSets, 0);
    EXPECT_EQ(after.programSets, before.programSets);
    EXPECT_EQ(after.currentProgram, 1);
    expectValues(after, 1, {0.5f, 0.375f, 0.0625f});
    expectValues(after, 0, {0.0f, 0.25f, 1.0f});
    EXPECT_STREQ(after.programNames[1], "Second");
}

TEST_F(PresetApply, BankChunkGoesToThePluginWhole) {
    ASSERT_TRUE(load(PROBE_CHUNKS_FIXTURE));
    BigEndianWriter chunk;
    chunk.text("Alpha", 8).littleFloat(0.1f).littleFloat(0.2f).littleFloat(0.3f);
    chunk.text("Beta", 8).littleFloat(0.4f).littleFloat(0.5f).littleFloat(0.6f);
    std::string error;
    ASSERT_TRUE(apply(chunkForm(true, chunk.result()), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.chunkSets, 1);
    EXPECT_EQ(after.currentProgram, 1);
    EXPECT_STREQ(after.programNames[0], "Alpha");
    EXPECT_STREQ(after.programNames[1], "Beta");
    expectValues(after, 0, {0.1f, 0.2f, 0.3f});
    expectValues(after, 1, {0.4f, 0.5f, 0.6f});
}

struct RefusedChunkCase {
    const char* name;
    bool bank;
    std::size_t size;
    const char* error;
};

class PresetRefusedChunk : public PresetApply,
                           public ::testing::WithParamInterface<RefusedChunkCase> {};

// The probe answers 0 to a chunk of a size it does not know and changes nothing.
TEST_P(PresetRefusedChunk, IsAnErrorWhenThePluginAnswersZero) {
    ASSERT_TRUE(load(PROBE_CHUNKS_FIXTURE));
    std::string error;
    const std::string file =
        scratch.write("refused", chunkForm(GetParam().bank, Bytes(GetParam().size, 0x7f))).string();
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    EXPECT_EQ(error, file + ": " + GetParam().error);
    ProbeState expected = before;
    expected.chunkSets = 1;
    expectSameState(stateOf(*plugin), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Host, PresetRefusedChunk,
    ::testing::Values(
        RefusedChunkCase{"Program", false, 5, "the plug-in refused the program chunk of 5 bytes"},
        RefusedChunkCase{"Bank", true, 39, "the plug-in refused the bank chunk of 39 bytes"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PresetApply, ProgramValuesNameAndSetTheCurrentProgram) {
    ASSERT_TRUE(load(PROBE_FIXTURE));
    std::string error;
    ASSERT_TRUE(apply(programForm("Warm", {0.5f, 0.375f, 0.0625f}), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.parameterSets, 3);
    EXPECT_EQ(after.programNameSets, 1);
    EXPECT_EQ(after.programSets, before.programSets);
    EXPECT_EQ(after.currentProgram, 1);
    EXPECT_STREQ(after.programNames[1], "Warm");
    EXPECT_STREQ(after.programNames[0], "First");
    expectValues(after, 1, {0.5f, 0.375f, 0.0625f});
    expectValues(after, 0, {0.0f, 0.25f, 1.0f});
}

// Program names are 24 bytes with the zero in the interface; the file's field has 28.
TEST_F(PresetApply, ProgramNameIsCutToWhatTheInterfaceHolds) {
    ASSERT_TRUE(load(PROBE_FIXTURE));
    std::string error;
    ASSERT_TRUE(apply(programForm("abcdefghijklmnopqrstuvwxyz0", {0, 0, 0}), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.lastProgramNameLength, 23u);
    EXPECT_STREQ(after.programNames[1], "abcdefghijklmnopqrstuvw");
}

TEST_F(PresetApply, BankValuesVisitEachProgramAndReturnToTheCurrentOne) {
    ASSERT_TRUE(load(PROBE_FIXTURE));
    std::string error;
    ASSERT_TRUE(apply(bankForm({programForm("Alpha", {0.1f, 0.2f, 0.3f}),
                                programForm("Beta", {0.4f, 0.5f, 0.6f})}),
                      error))
        << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.currentProgram, 1);
    EXPECT_EQ(after.programSets, before.programSets + 3);  // 0, 1, then back to 1
    EXPECT_EQ(after.programNameSets, 2);
    EXPECT_EQ(after.parameterSets, 6);
    EXPECT_STREQ(after.programNames[0], "Alpha");
    EXPECT_STREQ(after.programNames[1], "Beta");
    expectValues(after, 0, {0.1f, 0.2f, 0.3f});
    expectValues(after, 1, {0.4f, 0.5f, 0.6f});
}

struct RoundTripCase {
    const char* name;
    const char* fixture;
};

class PresetRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Programs and names changed on one instance arrive unchanged in a fresh one.
TEST_P(PresetRoundTrip, BankCarriesEveryProgramToAFreshInstance) {
    const auto source = loadProbe(GetParam().fixture);
    ASSERT_NE(source, nullptr);
    source->setProgram(1);
    source->setParameter(0, 0.875f);
    source->setProgramName("Renamed");
    source->setProgram(0);
    source->setParameter(2, 0.0625f);
    source->setProgram(1);

    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "bank.fxb").string();
    std::string error;
    const std::optional<PresetFile> bank = PresetFile::fromBank(*source, error);
    ASSERT_TRUE(bank) << error;
    ASSERT_TRUE(bank->write(file, error)) << error;
    EXPECT_EQ(stateOf(*source).currentProgram, 1);

    const auto target = loadProbe(GetParam().fixture);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    const ProbeState expected = stateOf(*source), after = stateOf(*target);
    EXPECT_EQ(after.currentProgram, 0);
    for (int p = 0; p < kProbePrograms; ++p) {
        EXPECT_STREQ(after.programNames[p], expected.programNames[p]);
        expectValues(after, p,
                     std::vector<float>(expected.params[p], expected.params[p] + kProbeParams));
    }
}

TEST_P(PresetRoundTrip, ProgramGoesIntoTheCurrentProgramOfAFreshInstance) {
    const auto source = loadProbe(GetParam().fixture);
    ASSERT_NE(source, nullptr);
    setSecondProgram(*source);
    source->setProgram(1);
    source->setParameter(1, 0.625f);

    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "program.fxp").string();
    std::string error;
    const std::optional<PresetFile> program = PresetFile::fromProgram(*source, error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->programName, "Second");
    ASSERT_TRUE(program->write(file, error)) << error;

    const auto target = loadProbe(GetParam().fixture);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    const ProbeState after = stateOf(*target);
    EXPECT_EQ(after.currentProgram, 0);
    expectValues(after, 0, {0.5f, 0.625f, 0.125f});
    expectValues(after, 1, {0.0f, 0.25f, 1.0f});
}

INSTANTIATE_TEST_SUITE_P(Host, PresetRoundTrip,
                         ::testing::Values(RoundTripCase{"Chunks", PROBE_CHUNKS_FIXTURE},
                                           RoundTripCase{"Values", PROBE_FIXTURE}),
                         [](const auto& row) { return std::string(row.param.name); });

struct NoChunkCase {
    const char* name;
    bool bank;
    const char* error;
};

class PresetNoChunk : public ::testing::TestWithParam<NoChunkCase> {};

// The plain probe given the ProgramChunks flag claims chunks, and answers effGetChunk with 0.
TEST_P(PresetNoChunk, IsAnErrorWhenThePluginClaimsChunksButGivesNone) {
    const auto plugin = loadProbe(PROBE_FIXTURE);
    ASSERT_NE(plugin, nullptr);
    plugin->effect()->flags |= effFlagsProgramChunks;
    std::string error;
    EXPECT_FALSE(GetParam().bank ? PresetFile::fromBank(*plugin, error)
                                 : PresetFile::fromProgram(*plugin, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Host, PresetNoChunk,
    ::testing::Values(NoChunkCase{"Program", false, "the plug-in gave no program chunk"},
                      NoChunkCase{"Bank", true, "the plug-in gave no bank chunk"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PresetFileWrite, MissingFolderFailsAndCreatesNothing) {
    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "absent" / "out.fxp").string();
    std::string error;
    PresetFile preset;
    preset.chunk = {1};
    EXPECT_FALSE(preset.write(file, error));
    EXPECT_EQ(error,
              file + ": the folder " + (scratch.path() / "absent").string() + " does not exist");
    EXPECT_TRUE(scratch.names().empty());
}

// A failed write leaves what was there: no half file, no temporary one.
TEST(PresetFileWrite, FolderInTheWayIsLeftAsItWas) {
    const ScratchFolder scratch;
    const std::filesystem::path taken = scratch.path() / "taken.fxp";
    std::filesystem::create_directory(taken);
    std::string error;
    PresetFile preset;
    preset.chunk = {1};
    EXPECT_FALSE(preset.write(taken.string(), error));
    EXPECT_EQ(error, taken.string() + ": names a folder, not a file");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"taken.fxp"});
}

TEST(PresetFileWrite, ReplacesAnExistingFileWhole) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("out.fxp", std::string(1000, 'x'));
    std::string error;
    const std::optional<PresetFile> preset = PresetFile::decode(kProgramChunkFile, error);
    ASSERT_TRUE(preset) << error;
    ASSERT_TRUE(preset->write(file.string(), error)) << error;
    EXPECT_EQ(ScratchFolder::read(file), kProgramChunkFile);
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.fxp"});
}

struct InconsistentCase {
    const char* name;
    PresetKind kind;
    VstInt32 count;
    std::size_t entries;
    const char* error;
};

class PresetFileInconsistent : public ::testing::TestWithParam<InconsistentCase> {};

// The header's count and the values held must agree, or nothing is written.
TEST_P(PresetFileInconsistent, IsNotEncodedAndLeavesTheExistingFile) {
    const InconsistentCase& c = GetParam();
    PresetFile preset;
    preset.kind = c.kind;
    preset.count = c.count;
    preset.values.assign(c.kind == PresetKind::ProgramValues ? c.entries : 0, 0.5f);
    preset.programs.assign(c.kind == PresetKind::BankValues ? c.entries : 0,
                           PresetProgram{"P", {0.5f}});
    std::string error;
    EXPECT_FALSE(preset.encode(error));
    EXPECT_EQ(error, c.error);

    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("keep.fxp", "keep");
    error.clear();
    EXPECT_FALSE(preset.write(file.string(), error));
    EXPECT_EQ(error, file.string() + ": " + c.error);
    EXPECT_EQ(ScratchFolder::read(file), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"keep.fxp"});
}

INSTANTIATE_TEST_SUITE_P(
    Host, PresetFileInconsistent,
    ::testing::Values(InconsistentCase{"ProgramCountHigh", PresetKind::ProgramValues, 4, 3,
                                       "the header's count 4 differs from the 3 values held"},
                      InconsistentCase{"ProgramCountNegative", PresetKind::ProgramValues, -1, 0,
                                       "the header's count -1 differs from the 0 values held"},
                      InconsistentCase{"BankCountLow", PresetKind::BankValues, 1, 2,
                                       "the header's count 1 differs from the 2 programs held"}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnreadableCase {
    const char* name;
    std::filesystem::path (*makePath)(const ScratchFolder& scratch);
    const char* reason;
};

class PresetFileUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(PresetFileUnreadable, NamesTheFileAndTheReason) {
    const ScratchFolder scratch;
    const std::string path = GetParam().makePath(scratch).string();
    std::string error;
    EXPECT_FALSE(PresetFile::read(path, error));
    EXPECT_EQ(error, path + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Host, PresetFileUnreadable,
    ::testing::Values(
        UnreadableCase{"Missing", [](const ScratchFolder& s) { return s.path() / "none.fxp"; },
                       "no such file"},
        UnreadableCase{"Folder", [](const ScratchFolder& s) { return s.path(); },
                       "not a regular file"},
        UnreadableCase{"Empty", [](const ScratchFolder& s) { return s.write("empty.fxb", ""); },
                       "truncated: 0 bytes, shorter than the 28-byte header"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
