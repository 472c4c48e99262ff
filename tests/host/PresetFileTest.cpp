// Preset files against the probe fixtures: the four layouts byte for byte, every way a file can
// be wrong, and what reaches the plug-in when a file is applied or refused.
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
#include "tests/host/BigEndianWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/host/fixtures/ProbeProtocol.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Four-character codes are kept as the word whose bytes, high byte first, spell them: 0x43 'C',
// 0x63 'c', 0x6e 'n', 0x4b 'K'. Written big-endian they read as text in the file.
constexpr std::uint32_t kCcnK = 0x43636e4b;
constexpr std::uint32_t kFPCh = 0x46504368;
constexpr std::uint32_t kFBCh = 0x46424368;
constexpr std::uint32_t kFxCk = 0x4678436b;
constexpr std::uint32_t kFxBk = 0x4678426b;
// The id the probes answer to. kPrb2 differs from it in the last byte only and stands for a
// plug-in the file does not belong to.
constexpr std::uint32_t kPrb1 = 0x50726231;
constexpr std::uint32_t kPrb2 = 0x50726232;
constexpr std::uint32_t kProbeVersion = 3;  // the probes' AEffect.version, a file's fxVersion

// Where the fields lie, worked out from the layouts: a 28-byte header, then the 28-byte name of
// the program forms or the 128 reserved bytes of the banks.
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kNameSize = 28;
constexpr std::size_t kReservedSize = 128;
// The magic and the size word itself are left out, so a 72-byte file states a byte size of 64.
constexpr std::size_t kSizedFrom = 8;  // the header's byte size counts from the word after it
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kByteSizeAt = 4;
constexpr std::size_t kFormAt = 8;
constexpr std::size_t kVersionAt = 12;
constexpr std::size_t kIdAt = 16;
// The word at 20, between the id and the count, is fxVersion; no case here patches it.
constexpr std::size_t kCountAt = 24;
// 28 + 28 = 56, so the chunk itself starts at 60.
constexpr std::size_t kProgramChunkSizeAt = kHeaderSize + kNameSize;
// 28 + 128 = 156, so the chunk of a bank starts at 160.
constexpr std::size_t kBankChunkSizeAt = kHeaderSize + kReservedSize;
// The two programs of bankValuesFile, each of a header, a name and three values.
constexpr std::size_t kFirstProgramAt = kHeaderSize + kReservedSize;
// 156 + 28 + 28 + 12 = 224; the second program takes another 68 bytes and ends the file at 292.
constexpr std::size_t kSecondProgramAt = kFirstProgramAt + kHeaderSize + kNameSize + 3 * 4;

// Overwrites four bytes, high byte first: 65 becomes 0, 0, 0, 65. The argument is taken by value,
// so the caller's bytes stay as they were. The four bytes from offset on must lie inside the
// vector.
Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(word >> (24 - 8 * i));
    return bytes;
}

// The length may be anything from 0, which gives an empty file, up to the size of bytes.
Bytes firstBytes(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// The header of a file with nothing after it, its byte size made to agree.
Bytes headerOnly(const Bytes& bytes) {
    // The size becomes 28 - 8 = 20, which is true of the cut file. Decoding therefore gets past
    // the byte size check and has to notice that the body of the form is missing.
    return patched(firstBytes(bytes, kHeaderSize), kByteSizeAt, kHeaderSize - kSizedFrom);
}

// A preset file written field by field in the order of its layout. The header's byte size, which
// counts everything after its own word, is filled in at the end.
class PresetBytes {
public:
    // 'CcnK', the byte size, the form, the format version, fxID, the probes' fxVersion, then
    // numParams for the program forms or numPrograms for the banks.
    PresetBytes& header(std::uint32_t form, std::uint32_t id, std::size_t count,
                        std::uint32_t version = 1) {
        // The zero holds the place of the byte size, which is not known until the rest is written;
        // bytes() fills it in. Each step returns the builder, so that calls chain in file order.
        out.word(kCcnK).word(0).word(form).word(version).word(id).word(kProbeVersion);
        out.word(static_cast<std::uint32_t>(count));
        return *this;
    }
    PresetBytes& name(const std::string& text) {
        out.text(text, kNameSize);
        return *this;
    }
    // The zero bytes after the header of a bank.
    PresetBytes& reserved() {
        out.zeros(kReservedSize);
        return *this;
    }
    // Format version 2 of a bank: the current program in the first reserved word.
    PresetBytes& currentProgram(std::uint32_t program) {
        // 4 + 124 bytes fill the same 128 as reserved(), so whatever follows lies at the same
        // offset in both format versions.
        out.word(program).zeros(kReservedSize - 4);
        return *this;
    }
    // chunkSize, then the chunk.
    PresetBytes& chunk(const Bytes& contents) {
        // The size word is taken from the contents and so agrees with them. Cases that need a
        // wrong one patch it afterwards.
        out.word(static_cast<std::uint32_t>(contents.size())).bytes(contents);
        return *this;
    }
    // A big-endian float32 a parameter.
    PresetBytes& values(const std::vector<float>& parameters) {
        // Nothing here checks the number of values against the count given to header(); the caller
        // has to pass the matching one.
        for (float value : parameters) out.floatWord(value);
        return *this;
    }
    // A whole 'FxCk' form, one program of a bank.
    PresetBytes& program(const Bytes& form) {
        // The form brings its own header, whose byte size covers that program alone.
        out.bytes(form);
        return *this;
    }

    // Patches a copy and leaves the builder's own size word at zero. For the bank of values the
    // size is 292 - 8 = 284.
    Bytes bytes() const {
        const Bytes& written = out.result();
        return patched(written, kByteSizeAt,
                       static_cast<std::uint32_t>(written.size() - kSizedFrom));
    }

private:
    BigEndianWriter out;
};

// The chunk probe's chunks hold little-endian float32: a program its values, a bank each
// program's name in 8 bytes, then its values.
Bytes littleFloats(const std::vector<float>& values) {
    // The same numbers lie in the two kinds of file in opposite byte orders: 0.5f is 00 00 00 3f
    // in a chunk and 3f 00 00 00 as a value of an 'FxCk' form. To the preset file a chunk is plain
    // bytes, so it must come through without any swapping.
    BigEndianWriter out;
    for (float value : values) out.littleFloat(value);
    return out.result();
}

// Two programs of 8 + 12 bytes give the 40-byte chunk that the bank cases count on.
Bytes probeBankChunk(const std::vector<PresetProgram>& programs) {
    BigEndianWriter out;
    for (const PresetProgram& program : programs)
        out.text(program.name, kProbeChunkNameSize).bytes(littleFloats(program.values));
    return out.result();
}

// The probe's programs just after loading, and once program 1 holds 0.5, 0.75 and 0.125.
const std::vector<float> kFirstValues = {0.0f, 0.25f, 1.0f};
// Sums of a few powers of two, which float holds exactly. The tests compare with plain equality.
const std::vector<float> kSecondValues = {0.5f, 0.75f, 0.125f};

// The chunk probe's first program as an 'FPCh' file: 60 bytes of header and name, then its
// 12-byte chunk.
Bytes programChunkFile() {
    // The count is the number of parameters, 3, though the body is a chunk and not a list of
    // values. The file has 28 + 28 + 4 + 12 = 72 bytes, and its byte size of 64 is the one quoted
    // in the messages of the corrupt cases.
    return PresetBytes()
        .header(kFPCh, kPrb1, 3)
        .name("First")
        .chunk(littleFloats(kFirstValues))
        .bytes();
}

// The bank of the chunk probe: 160 + 40 bytes.
Bytes bankChunkFile() {
    // Here the count is the number of programs, 2. The bytes add up as 28 + 128 + 4 + 40 = 200.
    return PresetBytes()
        .header(kFBCh, kPrb1, 2)
        .reserved()
        .chunk(probeBankChunk({{"First", kFirstValues}, {"Second", kSecondValues}}))
        .bytes();
}

// Chunk forms of other contents for the chunk probe.
Bytes chunkForm(bool bank, const Bytes& chunk, std::uint32_t id = kPrb1) {
    // The count is fixed at what the probe has, 2 programs or 3 parameters, whatever the chunk
    // holds. Only the chunk can then be the reason for a refusal, unless another id is passed.
    PresetBytes out;
    out.header(bank ? kFBCh : kFPCh, id, bank ? 2 : 3);
    if (bank)
        out.reserved();
    else
        out.name("Chunky");
    // The size word follows the chunk given, so even an empty chunk makes a well-formed file.
    return out.chunk(chunk).bytes();
}

// A program of values: 56 bytes of header and name, then the values.
Bytes programForm(const std::string& name, const std::vector<float>& values,
                  std::uint32_t id = kPrb1) {
    // The count comes from the values, so the file agrees with itself for any number of them. Four
    // zeros give a valid 72-byte file that is wrong only for a plug-in with three parameters.
    return PresetBytes().header(kFxCk, id, values.size()).name(name).values(values).bytes();
}

// A bank of values: 156 bytes of header and reserved bytes, then whole 'FxCk' forms.
Bytes bankForm(const std::vector<Bytes>& programs, std::uint32_t id = kPrb1) {
    // The id goes into the bank's header alone. The programs keep the ids they were built with,
    // and decoding refuses a bank in which the two differ.
    PresetBytes out;
    out.header(kFxBk, id, programs.size()).reserved();
    for (const Bytes& program : programs) out.program(program);
    return out.bytes();
}

// The two banks above in format version 2, with the current program given; the same sizes.
Bytes bankChunkFileOfVersion2(std::uint32_t current) {
    // Of the two 2s in the header call, the first is the number of programs and the second the
    // format version.
    return PresetBytes()
        .header(kFBCh, kPrb1, 2, 2)
        .currentProgram(current)
        .chunk(probeBankChunk({{"First", kFirstValues}, {"Second", kSecondValues}}))
        .bytes();
}

// Only the bank's header says version 2; the programs inside stay at version 1, the one version a
// program form has. The current program is passed as a raw word, so 0xffffffff can be given to
// stand for -1.
Bytes bankValuesFileOfVersion2(std::uint32_t current) {
    return PresetBytes()
        .header(kFxBk, kPrb1, 2, 2)
        .currentProgram(current)
        .program(programForm("First", kFirstValues))
        .program(programForm("Second", kSecondValues))
        .bytes();
}

// The plain probe's first program: 56 + 12 bytes.
Bytes programValuesFile() {
    // 68 bytes with a byte size of 60. The same bytes serve as the first program inside the bank.
    return programForm("First", kFirstValues);
}

// The plain probe's bank: 156 bytes, then two 68-byte 'FxCk' forms.
Bytes bankValuesFile() {
    return bankForm({programForm("First", kFirstValues), programForm("Second", kSecondValues)});
}

// ASSERT_NE returns without a value and so cannot be used in a function that returns one. The
// failure is recorded here, and each caller must still assert that the pointer is not null before
// using it.
std::unique_ptr<HostedPlugin> loadProbe(const char* path) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(path, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

// The probe fills in the caller's struct. The result is a snapshot, so a copy taken before an
// operation can be compared with one taken after it.
ProbeState stateOf(HostedPlugin& plugin) {
    ProbeState state{};
    plugin.dispatch(kProbeReadState, 0, 0, &state);
    return state;
}

// Everything a preset can reach, and every call that could have reached it.
void expectSameState(const ProbeState& actual, const ProbeState& expected) {
    // Values are compared for exact equality, since a refused file must not have moved them at
    // all.
    EXPECT_EQ(actual.currentProgram, expected.currentProgram);
    for (int p = 0; p < kProbePrograms; ++p) {
        EXPECT_STREQ(actual.programNames[p], expected.programNames[p]) << "program " << p;
        for (int i = 0; i < kProbeParams; ++i)
            EXPECT_EQ(actual.params[p][i], expected.params[p][i]) << "program " << p << ' ' << i;
    }
    // The counters catch what the values cannot show: a call that wrote the value already there
    // leaves the programs equal but raises its counter.
    EXPECT_EQ(actual.parameterSets, expected.parameterSets);
    EXPECT_EQ(actual.programSets, expected.programSets);
    EXPECT_EQ(actual.programNameSets, expected.programNameSets);
    EXPECT_EQ(actual.chunkSets, expected.chunkSets);
}

// The vector must hold at least kProbeParams values, as it is indexed without a check.
void expectValues(const ProbeState& state, int program, const std::vector<float>& values) {
    for (int i = 0; i < kProbeParams; ++i)
        EXPECT_EQ(state.params[program][i], values[i]) << "program " << program << ' ' << i;
}

// Program 1 of the probe gets the values the expected banks hold; program 0 stays current.
void setSecondProgram(HostedPlugin& plugin) {
    // setParameter reaches only the current program, so program 1 has to be selected first. Going
    // back to 0 at the end makes a program export give "First", which is what the program layouts
    // expect.
    plugin.setProgram(1);
    plugin.setParameter(0, 0.5f);
    plugin.setParameter(1, 0.75f);
    plugin.setParameter(2, 0.125f);
    plugin.setProgram(0);
}

// One of the four forms, with the probe that produces it. The layout tests use a row in both
// directions, from plug-in to file and from bytes to PresetFile.
struct LayoutCase {
    const char* name;
    const char* fixture;
    bool bank;
    Bytes (*expected)();
    // Kept apart from the builder's own arithmetic, so that a field missing from the builder shows
    // up as a wrong size.
    std::size_t size;  // worked out from the layout
    PresetKind kind;
};

const LayoutCase kLayouts[] = {
    {"ProgramChunk", PROBE_CHUNKS_FIXTURE, false, programChunkFile, 60 + 12,
     PresetKind::ProgramChunk},
    {"BankChunk", PROBE_CHUNKS_FIXTURE, true, bankChunkFile, 160 + 40, PresetKind::BankChunk},
    {"ProgramValues", PROBE_FIXTURE, false, programValuesFile, 56 + 12, PresetKind::ProgramValues},
    {"BankValues", PROBE_FIXTURE, true, bankValuesFile, 156 + 2 * 68, PresetKind::BankValues},
};

class PresetLayout : public ::testing::TestWithParam<LayoutCase> {};

// A probe with the ProgramChunks flag gives the chunk forms, one without the float forms.
TEST_P(PresetLayout, IsWhatThePluginGivesByteForByte) {
    const LayoutCase& c = GetParam();
    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    // Needed for the banks, whose expected bytes hold the changed values of program 1. For the
    // program forms it makes no difference, because program 0 is current again afterwards.
    setSecondProgram(*plugin);
    std::string error;
    const std::optional<PresetFile> preset =
        c.bank ? presetFromBank(*plugin, error) : presetFromProgram(*plugin, error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->kind, c.kind);

    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "made";
    // The comparison is made on the bytes read back from disk, so it covers the export, the
    // encoding and the writing together.
    ASSERT_TRUE(writePresetFile(*preset, file.string(), error)) << error;
    EXPECT_EQ(ScratchFolder::read(file), c.expected());
    // The folder holds the one file asked for, so no temporary file was left beside it.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"made"});
}

TEST_P(PresetLayout, DecodesAndEncodesToTheSameBytes) {
    const Bytes bytes = GetParam().expected();
    // Checks the builder before it is used as the reference; decoding and encoding could otherwise
    // agree on a file of the wrong length.
    EXPECT_EQ(bytes.size(), GetParam().size);
    std::string error;
    const std::optional<PresetFile> preset = PresetFile::decode(bytes, error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->kind, GetParam().kind);
    EXPECT_EQ(preset->isBank(), GetParam().bank);
    // The file's words are unsigned here and the decoded fields signed, hence the casts.
    EXPECT_EQ(preset->pluginId, static_cast<VstInt32>(kPrb1));
    EXPECT_EQ(preset->pluginVersion, static_cast<VstInt32>(kProbeVersion));
    // The same header word counts programs in a bank and parameters in a program.
    EXPECT_EQ(preset->count, GetParam().bank ? 2 : 3);
    const std::optional<Bytes> encoded = preset->encode(error);
    ASSERT_TRUE(encoded) << error;
    // Any field that decoding dropped or altered would show here, as the bytes are rebuilt from
    // the PresetFile alone.
    EXPECT_EQ(*encoded, bytes);
}

// At every length short of the whole, whatever the cut falls on.
TEST_P(PresetLayout, RefusesEveryTruncationAndLeavesThePluginAlone) {
    const Bytes bytes = GetParam().expected();
    const auto plugin = loadProbe(GetParam().fixture);
    ASSERT_NE(plugin, nullptr);
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    // Below 28 bytes the header itself is incomplete. From there on it is whole but promises more
    // than follows: 71 bytes of the 72-byte file still state 64, with 63 left. Both must be
    // reported as a truncation, even where the cut falls inside the magic.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut = firstBytes(bytes, length);
        std::string error;
        EXPECT_FALSE(PresetFile::decode(cut, error)) << length;
        EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;

        const std::string file = scratch.write("cut", cut).string();
        // Otherwise the text left by the decode above could stand in for a message that loading
        // never wrote.
        error.clear();
        EXPECT_FALSE(loadPresetFile(*plugin, file, error)) << length;
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the path and the reason.
        EXPECT_EQ(error.rfind(file + ": truncated", 0), 0u) << length << ": " << error;
    }
    // Once after the loop is enough, as the counters would still show a call made in any of the
    // rounds.
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PresetFile, DecodesTheFieldsOfEachForm) {
    std::string error;
    const std::optional<PresetFile> programChunk = PresetFile::decode(programChunkFile(), error);
    ASSERT_TRUE(programChunk) << error;
    EXPECT_EQ(programChunk->programName, "First");
    // The chunk comes back as raw bytes without its size word, still in the probe's own byte
    // order.
    EXPECT_EQ(programChunk->chunk, littleFloats(kFirstValues));

    const std::optional<PresetFile> bankChunk = PresetFile::decode(bankChunkFile(), error);
    ASSERT_TRUE(bankChunk) << error;
    EXPECT_EQ(bankChunk->chunk.size(), 40u);
    // A bank has no name field. The bytes after its header are the reserved ones, and they must
    // not be taken for a name.
    EXPECT_EQ(bankChunk->programName, "");

    const std::optional<PresetFile> program = PresetFile::decode(programValuesFile(), error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->programName, "First");
    EXPECT_EQ(program->values, kFirstValues);

    const std::optional<PresetFile> bank = PresetFile::decode(bankValuesFile(), error);
    ASSERT_TRUE(bank) << error;
    // Stops the test before the indexing below can run past the end.
    ASSERT_EQ(bank->programs.size(), 2u);
    EXPECT_EQ(bank->programs[0].name, "First");
    EXPECT_EQ(bank->programs[1].name, "Second");
    EXPECT_EQ(bank->programs[1].values, kSecondValues);
}

// A name using all 28 bytes has no terminating zero and still ends there.
TEST(PresetFile, ReadsANameFillingItsField) {
    // The decoder has to stop at the width of the field, since no zero inside it marks the end.
    const std::string name(28, 'n');
    std::string error;
    const std::optional<PresetFile> preset =
        PresetFile::decode(programForm(name, kFirstValues), error);
    ASSERT_TRUE(preset) << error;
    EXPECT_EQ(preset->programName, name);
}

// Longer names are cut to 27 bytes, so that the field keeps the zero readers of C strings expect.
TEST(PresetFile, CutsALongNameToLeaveItsTerminatingZero) {
    const std::string longName(40, 'x');
    PresetFile program;
    program.kind = PresetKind::ProgramValues;
    program.count = 3;
    program.values = kFirstValues;
    program.programName = longName;
    PresetFile bank;
    bank.kind = PresetKind::BankValues;
    // Has to equal the number of programs set below, as encode refuses a preset whose count
    // disagrees with what it holds.
    bank.count = 1;
    bank.programs = {{longName, kFirstValues}};
    // The rows refer to the two presets above and do not copy them. In the program form the name
    // follows the header at 28; in the bank the first program starts at 156, which puts its name
    // at 156 + 28 = 184.
    const struct {
        const PresetFile& preset;
        std::size_t nameAt;
    } cases[] = {{program, kHeaderSize}, {bank, kFirstProgramAt + kHeaderSize}};
    // The expected field is 27 times 'x' and one zero, 28 bytes in all, so the 40-character name
    // loses 13.
    Bytes field(kNameSize - 1, 'x');
    field.push_back(0);
    for (const auto& c : cases) {
        std::string error;
        const std::optional<Bytes> bytes = c.preset.encode(error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(Bytes(bytes->begin() + static_cast<std::ptrdiff_t>(c.nameAt),
                        bytes->begin() + static_cast<std::ptrdiff_t>(c.nameAt + kNameSize)),
                  field);
        // Reading the field back gives the 27 characters that were kept, without the zero.
        const std::optional<PresetFile> decoded = PresetFile::decode(*bytes, error);
        ASSERT_TRUE(decoded) << error;
        const std::string& name =
            c.preset.isBank() ? decoded->programs[0].name : decoded->programName;
        EXPECT_EQ(name, std::string(kNameSize - 1, 'x'));
    }
}

// A file that is wrong in itself, whichever plug-in it is meant for, with the reason expected. The
// probe serves only to show that nothing reached it.
struct CorruptCase {
    const char* name;
    const char* fixture;
    // Called twice in a test, once for decoding and once for writing the file, so it must give the
    // same bytes each time.
    Bytes (*bytes)();
    // Searched for inside the message, so a row may give only its telling part, as TextFile does.
    const char* error;
};

// Patched rows alter one word of a valid file, so that just the check they are named after can
// stop it. In InnerByteSizeShort a size of 59 loses 20 bytes to the rest of the header and 28 to
// the name, leaving 11 where three values need 12. In ProgramCountHigh three programs would take
// at least 3 * 56 = 168 bytes, and 136 are there. With a count of 1 the second program's 68 bytes
// are left over.
const CorruptCase kCorruptFiles[] = {
    {"BadMagic", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kMagicAt, 0x43636e58); },
     "does not start with 'CcnK': not a preset"},
    {"TextFile", PROBE_FIXTURE, [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; },
     "does not start with 'CcnK'"},
    {"ByteSizeTooLarge", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kByteSizeAt, 65); },
     "truncated: the header's byte size is 65, 64 bytes follow it"},
    {"ByteSizeTooSmall", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kByteSizeAt, 63); },
     "trailing bytes: the header's byte size is 63, 64 bytes follow it"},
    {"ByteSizeHuge", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kByteSizeAt, 0xffffffff); },
     "truncated: the header's byte size is 4294967295, 64 bytes follow it"},
    {"TrailingByte", PROBE_FIXTURE,
     [] {
         Bytes bytes = programValuesFile();
         // Added after the byte size was filled in, so the header still speaks for the file
         // without it.
         bytes.push_back(0);
         return bytes;
     },
     "trailing bytes: the header's byte size is 60, 61 bytes follow it"},
    {"UnknownForm", PROBE_FIXTURE, [] { return patched(programValuesFile(), kFormAt, 0x46785a5a); },
     "unknown form 'FxZZ' (known: 'FPCh', 'FBCh', 'FxCk', 'FxBk')"},
    {"FormatVersion", PROBE_FIXTURE, [] { return patched(programValuesFile(), kVersionAt, 2); },
     "format version 2 is not supported (only version 1 is)"},
    {"ProgramChunkVersion2", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kVersionAt, 2); },
     "format version 2 is not supported (only version 1 is)"},
    {"BankChunkVersion3", PROBE_CHUNKS_FIXTURE,
     [] { return patched(bankChunkFileOfVersion2(0), kVersionAt, 3); },
     "format version 3 is not supported (only versions 1 and 2 are)"},
    {"BankValuesVersion0", PROBE_FIXTURE, [] { return patched(bankValuesFile(), kVersionAt, 0); },
     "format version 0 is not supported (only versions 1 and 2 are)"},
    {"ProgramChunkSizeShort", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kProgramChunkSizeAt, 11); },
     "the chunk size 11 does not match the 12 bytes after it"},
    {"ProgramChunkSizeLong", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kProgramChunkSizeAt, 13); },
     "the chunk size 13 does not match the 12 bytes after it"},
    {"ProgramChunkSizeNegative", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kProgramChunkSizeAt, 0xffffffff); },
     "the chunk size -1 does not match the 12 bytes after it"},
    {"ProgramChunkHeaderOnly", PROBE_CHUNKS_FIXTURE, [] { return headerOnly(programChunkFile()); },
     "truncated: a program chunk needs at least 60 bytes, the file has 28"},
    {"BankChunkSize", PROBE_CHUNKS_FIXTURE,
     [] { return patched(bankChunkFile(), kBankChunkSizeAt, 41); },
     "the chunk size 41 does not match the 40 bytes after it"},
    {"BankChunkHeaderOnly", PROBE_CHUNKS_FIXTURE, [] { return headerOnly(bankChunkFile()); },
     "truncated: a bank chunk needs at least 160 bytes, the file has 28"},
    {"ValueCountHigh", PROBE_FIXTURE, [] { return patched(programValuesFile(), kCountAt, 4); },
     "4 parameters need 16 bytes of values, there are 12"},
    {"ValueCountNegative", PROBE_FIXTURE,
     [] { return patched(programValuesFile(), kCountAt, 0xffffffff); },
     "negative parameter count -1"},
    {"ProgramValuesHeaderOnly", PROBE_FIXTURE, [] { return headerOnly(programValuesFile()); },
     "truncated: a program of values needs at least 56 bytes, there are 28"},
    {"BankValuesHeaderOnly", PROBE_FIXTURE, [] { return headerOnly(bankValuesFile()); },
     "truncated: a bank of values needs at least 156 bytes, the file has 28"},
    {"ProgramCountHigh", PROBE_FIXTURE, [] { return patched(bankValuesFile(), kCountAt, 3); },
     "truncated: 3 programs cannot fit in the 136 bytes after the bank header"},
    {"ProgramCountHuge", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kCountAt, 0x7fffffff); },
     "truncated: 2147483647 programs cannot fit in the 136 bytes after the bank header"},
    {"ProgramCountLow", PROBE_FIXTURE, [] { return patched(bankValuesFile(), kCountAt, 1); },
     "trailing bytes: 68 bytes after the last program"},
    {"ProgramCountNegative", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kCountAt, 0xffffffff); }, "negative program count -1"},
    {"InnerMagic", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kMagicAt, 0x58585858); },
     "program 1 of the bank: does not start with 'CcnK'"},
    {"InnerByteSizeLong", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kByteSizeAt, 61); },
     "program 1 of the bank: truncated: the header's byte size is 61, 60 bytes follow it in "
     "the bank"},
    {"InnerByteSizeShort", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kFirstProgramAt + kByteSizeAt, 59); },
     "program 0 of the bank: 3 parameters need 12 bytes of values, there are 11"},
    {"InnerForm", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kFormAt, kFPCh); },
     "program 1 of the bank: form 'FPCh' where 'FxCk' belongs"},
    {"InnerVersion", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kVersionAt, 2); },
     "program 1 of the bank: format version 2 is not supported"},
    {"InnerId", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kIdAt, kPrb2); },
     "program 1 of the bank: for plug-in 'Prb2' (0x50726232), the bank for 'Prb1' "
     "(0x50726231)"},
    {"InnerValueCount", PROBE_FIXTURE,
     [] { return patched(bankValuesFile(), kSecondProgramAt + kCountAt, 2); },
     "program 1 of the bank: 2 parameters need 8 bytes of values, there are 12"},
};

class PresetCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PresetCorruptFile, IsRefusedWithItsReasonAndLeavesThePluginAlone) {
    const CorruptCase& c = GetParam();
    std::string error;
    // Decoding alone knows no path, so its message is the bare reason. Loading the same bytes
    // below must put the file's path in front of that reason.
    EXPECT_FALSE(PresetFile::decode(c.bytes(), error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;

    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    // The name ends in .fxb for program forms as well, since the form is taken from the contents.
    const std::string file = scratch.write("corrupt.fxb", c.bytes()).string();
    error.clear();
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetCorruptFile, ::testing::ValuesIn(kCorruptFiles),
                         [](const auto& row) { return std::string(row.param.name); });

// Decoding has to accept these files; it is the comparison with the loaded plug-in that refuses
// them.
struct MisfitCase {
    const char* name;
    const char* fixture;
    Bytes (*bytes)();
    // The whole message after the path, compared for equality and not searched for.
    const char* error;
};

// Well-formed files whose contents do not fit the plug-in they are applied to.
const MisfitCase kMisfits[] = {
    {"ProgramChunkForAnotherPlugin", PROBE_CHUNKS_FIXTURE,
     [] { return patched(programChunkFile(), kIdAt, kPrb2); },
     "the preset is for plug-in 'Prb2' (0x50726232), this plug-in is 'Prb1' (0x50726231)"},
    {"BankValuesForAnotherPlugin", PROBE_FIXTURE,
     [] {
         // The id has to be changed in both programs as well as in the bank. A bank of mixed ids
         // would already be refused as corrupt, before the plug-in's own id came into it.
         return bankForm({programForm("A", {0, 0, 0}, kPrb2), programForm("B", {0, 0, 0}, kPrb2)},
                         kPrb2);
     },
     "the preset is for plug-in 'Prb2' (0x50726232), this plug-in is 'Prb1' (0x50726231)"},
    {"ProgramChunkWithoutChunks", PROBE_FIXTURE, programChunkFile,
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
         // Applied to the probe that takes chunks: a file of values is still measured against the
         // plug-in's parameters there.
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
         // Program 0 fits and only program 1 is short. The whole bank must therefore be checked
         // before anything is set, or program 0 would already have been overwritten.
         return bankForm({programForm("A", {0, 0, 0}), programForm("B", {0, 0})});
     },
     "program 1 of the bank has 2 parameter values, the plug-in has 3 parameters"},
    {"CurrentProgramTooHigh", PROBE_CHUNKS_FIXTURE, [] { return bankChunkFileOfVersion2(2); },
     "the bank's current program 2 is out of range: the plug-in has programs 0 to 1"},
    {"CurrentProgramNegative", PROBE_FIXTURE,
     [] { return bankValuesFileOfVersion2(0xffffffff); },
     "the bank's current program -1 is out of range: the plug-in has programs 0 to 1"},
};

class PresetMisfit : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(PresetMisfit, IsRefusedBeforeThePluginHearsOfIt) {
    const MisfitCase& c = GetParam();
    const auto plugin = loadProbe(c.fixture);
    ASSERT_NE(plugin, nullptr);
    // With program 1 current, a load that began by selecting program 0 would show in the current
    // program as well as in the counters.
    plugin->setProgram(1);
    // Taken after the selection, so that the selection is part of the state to be kept.
    const ProbeState before = stateOf(*plugin);
    const ScratchFolder scratch;
    const std::string file = scratch.write("misfit.fxp", c.bytes()).string();
    std::string error;
    EXPECT_FALSE(loadPresetFile(*plugin, file, error));
    // Path, separator and reason make up the whole message, with nothing before or after.
    EXPECT_EQ(error, file + ": " + c.error);
    expectSameState(stateOf(*plugin), before);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetMisfit, ::testing::ValuesIn(kMisfits),
                         [](const auto& row) { return std::string(row.param.name); });

// Holds a loaded probe, a folder for its files and the state before the file was applied. A test
// must call load() first, because apply() uses the plug-in without looking whether there is one.
class PresetApply : public ::testing::Test {
protected:
    // Loads the probe and makes program 1 current; false when it does not load.
    bool load(const char* fixture) {
        plugin = loadProbe(fixture);
        if (!plugin) return false;
        // Not the program a fresh probe starts on, so something written to program 0 by mistake
        // can be told from a write to the current one.
        plugin->setProgram(1);
        // Taken after setProgram, so that comparisons of programSets count only the selections
        // made by the load under test.
        before = stateOf(*plugin);
        return true;
    }

    // Goes through a real file, and under the same name each time; a test that needs the path for
    // its message writes the file itself.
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
    // One chunk call and no parameter calls: the bytes are handed over as they are, not unpacked
    // into single values.
    EXPECT_EQ(after.chunkSets, 1);
    EXPECT_EQ(after.parameterSets, 0);
    // The file does have "Chunky" in its name field. Neither this counter nor the name checked
    // below may show any trace of it.
    EXPECT_EQ(after.programNameSets, 0);
    EXPECT_EQ(after.programSets, before.programSets);
    EXPECT_EQ(after.currentProgram, 1);
    expectValues(after, 1, {0.5f, 0.375f, 0.0625f});
    expectValues(after, 0, kFirstValues);
    EXPECT_STREQ(after.programNames[1], "Second");
}

TEST_F(PresetApply, BankChunkGoesToThePluginWhole) {
    ASSERT_TRUE(load(PROBE_CHUNKS_FIXTURE));
    // These values have no exact float form, but each travels as the same four bytes, so plain
    // equality still holds.
    const Bytes chunk =
        probeBankChunk({{"Alpha", {0.1f, 0.2f, 0.3f}}, {"Beta", {0.4f, 0.5f, 0.6f}}});
    std::string error;
    ASSERT_TRUE(apply(chunkForm(true, chunk), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.chunkSets, 1);
    // A bank of format version 1 names no current program, so the one selected before stays.
    EXPECT_EQ(after.currentProgram, 1);
    EXPECT_STREQ(after.programNames[0], "Alpha");
    EXPECT_STREQ(after.programNames[1], "Beta");
    expectValues(after, 0, {0.1f, 0.2f, 0.3f});
    expectValues(after, 1, {0.4f, 0.5f, 0.6f});
}

struct RefusedChunkCase {
    const char* name;
    bool bank;
    // Neither size is one the probe accepts: a program takes 12 bytes, and 39 is one short of the
    // bank's 40.
    std::size_t size;
    const char* error;
};

// PresetApply already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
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
    // The refused call did reach the plug-in and is counted there, which is the one difference
    // allowed. Setting the counter to 1 relies on it being 0 after load().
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
    // One call for each of the three parameters and one for the name. No selection is needed,
    // since the program written is the current one.
    EXPECT_EQ(after.parameterSets, 3);
    EXPECT_EQ(after.programNameSets, 1);
    EXPECT_EQ(after.programSets, before.programSets);
    EXPECT_EQ(after.currentProgram, 1);
    EXPECT_STREQ(after.programNames[1], "Warm");
    EXPECT_STREQ(after.programNames[0], "First");
    expectValues(after, 1, {0.5f, 0.375f, 0.0625f});
    expectValues(after, 0, kFirstValues);
}

// Program names are 24 bytes with the zero in the interface; the file's field has 28.
TEST_F(PresetApply, ProgramNameIsCutToWhatTheInterfaceHolds) {
    ASSERT_TRUE(load(PROBE_FIXTURE));
    std::string error;
    // 27 characters, which fit the file's field together with a zero, so nothing is lost before
    // the name reaches the interface.
    ASSERT_TRUE(apply(programForm("abcdefghijklmnopqrstuvwxyz0", {0, 0, 0}), error)) << error;
    const ProbeState after = stateOf(*plugin);
    // The probe also records the length it was given, so the cut must be made before the call. 24
    // bytes less the zero leave 23 characters, 'a' to 'w'.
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
    // Two programs of three values. Each program has to be current while its values and name are
    // set, which is why a bank of values needs selections that a chunk does not.
    EXPECT_EQ(after.parameterSets, 6);
    EXPECT_STREQ(after.programNames[0], "Alpha");
    EXPECT_STREQ(after.programNames[1], "Beta");
    expectValues(after, 0, {0.1f, 0.2f, 0.3f});
    expectValues(after, 1, {0.4f, 0.5f, 0.6f});
}

// A version 2 bank together with its version 1 counterpart, against which the decoded contents are
// compared.
struct Version2Case {
    const char* name;
    const char* fixture;
    Bytes (*bytes)(std::uint32_t current);
    Bytes (*version1)();  // the same bank in format version 1
    std::size_t size;     // worked out from the layout
    // A chunk needs only the final selection of program 0, hence 1. A bank of values selects 0 and
    // 1 to fill them and then 0 again, hence 3.
    int programSets;      // the selections of a load with program 0 current in the file
};

const Version2Case kVersion2Banks[] = {
    {"BankChunk", PROBE_CHUNKS_FIXTURE, bankChunkFileOfVersion2, bankChunkFile, 160 + 40, 1},
    {"BankValues", PROBE_FIXTURE, bankValuesFileOfVersion2, bankValuesFile, 156 + 2 * 68, 3},
};

class PresetVersion2Bank : public PresetApply,
                           public ::testing::WithParamInterface<Version2Case> {};

// What other hosts write: the bank of version 1 with the current program in its first reserved
// word. It is read with that program and written back as it came, version and program included.
TEST_P(PresetVersion2Bank, DecodesItsCurrentProgramAndEncodesTheSameBytes) {
    const Version2Case& c = GetParam();
    std::string error;
    const std::optional<PresetFile> version1 = PresetFile::decode(c.version1(), error);
    ASSERT_TRUE(version1) << error;
    // In version 1 the field is left empty, which is not the same as naming program 0.
    EXPECT_FALSE(version1->currentProgram);
    // Program 0 is tried as well as 1, because its word is zero, just like the reserved bytes of
    // version 1. Only the format version tells the two apart.
    for (std::uint32_t current : {0u, 1u}) {
        const Bytes bytes = c.bytes(current);
        EXPECT_EQ(bytes.size(), c.size);
        const std::optional<PresetFile> preset = PresetFile::decode(bytes, error);
        ASSERT_TRUE(preset) << error;
        EXPECT_EQ(preset->kind, version1->kind);
        EXPECT_EQ(preset->count, 2);
        // An empty optional compares unequal to any number, so for program 0 this also demands
        // that the field was set.
        EXPECT_EQ(preset->currentProgram, static_cast<VstInt32>(current));
        // A bank of chunks is compared by its chunk and a bank of values by its programs; both
        // checks run for either row.
        EXPECT_EQ(preset->chunk, version1->chunk);
        ASSERT_EQ(preset->programs.size(), version1->programs.size());
        for (std::size_t p = 0; p < preset->programs.size(); ++p)
            EXPECT_EQ(preset->programs[p].values, version1->programs[p].values);
        const std::optional<Bytes> encoded = preset->encode(error);
        ASSERT_TRUE(encoded) << error;
        EXPECT_EQ(*encoded, bytes);
        const std::string file = (scratch.path() / "copy.fxb").string();
        ASSERT_TRUE(writePresetFile(*preset, file, error)) << error;
        EXPECT_EQ(ScratchFolder::read(file), bytes);
    }
    // Repeats the truncation check for version 2, whose banks are not among the rows of kLayouts.
    const Bytes bytes = c.bytes(1);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(PresetFile::decode(firstBytes(bytes, length), error)) << length;
        EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;
    }
}

// The probe starts on program 1; the file names program 0, which is current once it is loaded.
TEST_P(PresetVersion2Bank, SelectsItsCurrentProgramOnceTheBankIsLoaded) {
    ASSERT_TRUE(load(GetParam().fixture));
    std::string error;
    ASSERT_TRUE(apply(GetParam().bytes(0), error)) << error;
    const ProbeState after = stateOf(*plugin);
    EXPECT_EQ(after.currentProgram, 0);
    // Counted from the state after load() had selected program 1, so only the selections of the
    // preset itself are added.
    EXPECT_EQ(after.programSets, before.programSets + GetParam().programSets);
    EXPECT_STREQ(after.programNames[0], "First");
    EXPECT_STREQ(after.programNames[1], "Second");
    expectValues(after, 0, kFirstValues);
    expectValues(after, 1, kSecondValues);
}

INSTANTIATE_TEST_SUITE_P(Host, PresetVersion2Bank, ::testing::ValuesIn(kVersion2Banks),
                         [](const auto& row) { return std::string(row.param.name); });

// A program form has only version 1, with no word for a current program.
TEST(PresetFile, OnlyABankRecordsACurrentProgram) {
    std::string error;
    std::optional<PresetFile> program = PresetFile::decode(programChunkFile(), error);
    ASSERT_TRUE(program) << error;
    // Setting the field at all is what gets refused; even program 0, where a fresh plug-in stands
    // anyway, is not dropped silently.
    program->currentProgram = 0;
    EXPECT_FALSE(program->encode(error));
    EXPECT_EQ(error, "a program has no current program to record; only a bank has");
}

struct RoundTripCase {
    const char* name;
    const char* fixture;
};

// Runs once with the chunk forms and once with the value forms, chosen by the probe that is
// loaded.
class PresetRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Programs and names changed on one instance arrive unchanged in a fresh one.
TEST_P(PresetRoundTrip, BankCarriesEveryProgramToAFreshInstance) {
    const auto source = loadProbe(GetParam().fixture);
    ASSERT_NE(source, nullptr);
    // Both programs are changed, each while it is current. The source ends on program 1, so that
    // its position can be told from that of a fresh instance.
    source->setProgram(1);
    source->setParameter(0, 0.875f);
    source->setProgramName("Renamed");
    source->setProgram(0);
    source->setParameter(2, 0.0625f);
    source->setProgram(1);

    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "bank.fxb").string();
    std::string error;
    const std::optional<PresetFile> bank = presetFromBank(*source, error);
    ASSERT_TRUE(bank) << error;
    ASSERT_TRUE(writePresetFile(*bank, file, error)) << error;
    // Exporting a bank must leave the source on the program it was on.
    EXPECT_EQ(stateOf(*source).currentProgram, 1);

    const auto target = loadProbe(GetParam().fixture);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    const ProbeState expected = stateOf(*source), after = stateOf(*target);
    // The source stood on program 1 and the target stays on 0: the exported bank does not carry
    // the current program.
    EXPECT_EQ(after.currentProgram, 0);
    for (int p = 0; p < kProbePrograms; ++p) {
        EXPECT_STREQ(after.programNames[p], expected.programNames[p]);
        // Builds the vector from the source's own row of values, so the expectation follows
        // whatever the source really holds.
        expectValues(after, p,
                     std::vector<float>(expected.params[p], expected.params[p] + kProbeParams));
    }
}

TEST_P(PresetRoundTrip, ProgramGoesIntoTheCurrentProgramOfAFreshInstance) {
    const auto source = loadProbe(GetParam().fixture);
    ASSERT_NE(source, nullptr);
    setSecondProgram(*source);
    // setSecondProgram goes back to program 0, so program 1 has to be selected again before it is
    // changed and exported.
    source->setProgram(1);
    source->setParameter(1, 0.625f);

    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "program.fxp").string();
    std::string error;
    const std::optional<PresetFile> program = presetFromProgram(*source, error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->programName, "Second");
    ASSERT_TRUE(writePresetFile(*program, file, error)) << error;

    const auto target = loadProbe(GetParam().fixture);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(loadPresetFile(*target, file, error)) << error;
    const ProbeState after = stateOf(*target);
    EXPECT_EQ(after.currentProgram, 0);
    // Exported from program 1 and loaded into program 0: the file does not tie the values to a
    // slot, the target's current program decides.
    expectValues(after, 0, {0.5f, 0.625f, 0.125f});
    // The target's program 1 is untouched. Each program of a freshly loaded probe starts with
    // kFirstValues.
    expectValues(after, 1, kFirstValues);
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
    // Set straight on the loaded effect, after the host has opened it. The export goes by this
    // flag when it asks for a chunk, and must then report the missing chunk and not fall back to
    // the values.
    plugin->effect()->flags |= effFlagsProgramChunks;
    std::string error;
    EXPECT_FALSE(GetParam().bank ? presetFromBank(*plugin, error)
                                 : presetFromProgram(*plugin, error));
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
    EXPECT_FALSE(writePresetFile(preset, file, error));
    EXPECT_EQ(error,
              file + ": the folder " + (scratch.path() / "absent").string() + " does not exist");
    // An empty folder shows that neither the file nor its missing parent was made.
    EXPECT_TRUE(scratch.names().empty());
}

// A failed write leaves what was there: no half file, no temporary one.
TEST(PresetFileWrite, FolderInTheWayIsLeftAsItWas) {
    const ScratchFolder scratch;
    const std::filesystem::path taken = scratch.path() / "taken.fxp";
    // A folder stands where the file should go, so the target can be neither opened for writing
    // nor replaced.
    std::filesystem::create_directory(taken);
    std::string error;
    PresetFile preset;
    preset.chunk = {1};
    EXPECT_FALSE(writePresetFile(preset, taken.string(), error));
    EXPECT_EQ(error, taken.string() + ": names a folder, not a file");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    // The folder is still the only entry, so no temporary file was left next to it.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"taken.fxp"});
}

TEST(PresetFileWrite, ReplacesAnExistingFileWhole) {
    const ScratchFolder scratch;
    // Far longer than the 72 bytes written over it, so that a leftover tail of the old contents
    // would show in the comparison.
    const std::filesystem::path file = scratch.write("out.fxp", std::string(1000, 'x'));
    std::string error;
    const std::optional<PresetFile> preset = PresetFile::decode(programChunkFile(), error);
    ASSERT_TRUE(preset) << error;
    ASSERT_TRUE(writePresetFile(*preset, file.string(), error)) << error;
    EXPECT_EQ(ScratchFolder::read(file), programChunkFile());
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.fxp"});
}

struct InconsistentCase {
    const char* name;
    PresetKind kind;
    // Goes into the preset's count as it is, while entries decides how much the preset really
    // holds.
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
    // Only the vector that belongs to the kind gets the entries; the other is left empty and
    // cannot be the cause of the mismatch.
    preset.values.assign(c.kind == PresetKind::ProgramValues ? c.entries : 0, 0.5f);
    preset.programs.assign(c.kind == PresetKind::BankValues ? c.entries : 0,
                           PresetProgram{"P", {0.5f}});
    std::string error;
    EXPECT_FALSE(preset.encode(error));
    EXPECT_EQ(error, c.error);

    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("keep.fxp", "keep");
    error.clear();
    // The preset is refused before the existing file is touched. The message is the one from
    // encode with the path put in front.
    EXPECT_FALSE(writePresetFile(preset, file.string(), error));
    EXPECT_EQ(error, file.string() + ": " + c.error);
    // The parentheses keep the commas of the braced list from being read as further macro
    // arguments.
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
    // Takes the scratch folder for the same reason as any path here: it exists only during the
    // test.
    std::filesystem::path (*makePath)(const ScratchFolder& scratch);
    const char* reason;
};

class PresetFileUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(PresetFileUnreadable, NamesTheFileAndTheReason) {
    const ScratchFolder scratch;
    const std::string path = GetParam().makePath(scratch).string();
    std::string error;
    // Reading needs no plug-in. Of the rows below, Missing and Folder fail on the path itself,
    // while Empty is a readable file whose decoding fails, so that reason too must come with the
    // path in front.
    EXPECT_FALSE(readPresetFile(path, error));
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
