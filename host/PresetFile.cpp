// The preset layouts in big-endian words, checked against the real size at every length they carry.
// Banks come in format version 1 and in version 2, which is version 1 with the current program in
// the first of the reserved words after the header.
#include "host/PresetFile.h"

#include <algorithm>
#include <cstring>

#include "io/BigEndian.h"
#include "host/PresetText.h"

namespace {

using bigEndian::floatAt;
using bigEndian::kWordSize;
using bigEndian::putFloat;
using bigEndian::putWord;
using bigEndian::wordAt;

// Turns preset bytes into a PresetFile and back. decode checks the common header first, then picks
// a chunk or values reader by the form word; a bank of values is walked program by program, each a
// complete 'FxCk' form with its own header that passes the same checks. The first failure puts its
// reason in error and yields no result. encode settles the sizes before it writes, because the
// byte size stands ahead of the data it measures, and the put functions append strictly in layout
// order.
constexpr VstInt32 kFileMagic = fourCharCode('C', 'c', 'n', 'K');
constexpr VstInt32 kProgramChunkMagic = fourCharCode('F', 'P', 'C', 'h');
constexpr VstInt32 kBankChunkMagic = fourCharCode('F', 'B', 'C', 'h');
constexpr VstInt32 kProgramValuesMagic = fourCharCode('F', 'x', 'C', 'k');
constexpr VstInt32 kBankValuesMagic = fourCharCode('F', 'x', 'B', 'k');
constexpr VstInt32 kFormatVersion = 1;
constexpr VstInt32 kBankWithProgramVersion = 2;

// The header's byte size leaves out everything before this offset: a whole form is kSizedFrom plus
// that word.
constexpr std::size_t kSizedFrom = PresetFile::kSizedFrom;
constexpr std::size_t kNameSize = PresetFile::kNameSize;
constexpr std::size_t kValueSize = kWordSize;  // a float32

// Field offsets shared by all four forms.
constexpr std::size_t kByteSizeAt = 4;
constexpr std::size_t kFormAt = 8;
constexpr std::size_t kVersionAt = 12;
constexpr std::size_t kIdAt = 16;
constexpr std::size_t kPluginVersionAt = 20;
// Parameters in an 'FxCk' form, programs in a bank of values.
constexpr std::size_t kCountAt = 24;
constexpr std::size_t kNameAt = 28;
// Shares its offset with the name: a program has its name here, a bank its reserved words.
constexpr std::size_t kCurrentProgramAt = 28;  // the banks of version 2

using Bytes = std::span<const unsigned char>;

// Keeps the bits of the unsigned word, so 0xFFFFFFFF reads as -1; the values forms therefore test
// their counts for negatives before using them.
VstInt32 intAt(Bytes bytes, std::size_t offset) {
    return static_cast<VstInt32>(wordAt(bytes, offset));
}

// A name filling all 28 bytes has no terminating zero.
std::string nameAt(Bytes bytes, std::size_t offset) {
    const char* text = reinterpret_cast<const char*>(bytes.data() + offset);
    // Stops at the first zero or at the end of the field. Callers come here after checking their
    // form's minimum size, so the field is present.
    return std::string(text, strnlen(text, kNameSize));
}

void putInt(std::vector<unsigned char>& out, VstInt32 value) {
    putWord(out, static_cast<std::uint32_t>(value));
}

// Cut to leave room for the terminating zero that readers of C strings expect.
void putName(std::vector<unsigned char>& out, const std::string& name) {
    // At most 27 bytes are kept: a 30-byte name loses its last 3, a 5-byte name is followed by 23
    // zeros. The field has the same size either way, which keeps what follows at its fixed offset.
    const std::size_t length = std::min(name.size(), kNameSize - 1);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), kNameSize - length, 0);
}

// Appends seven words in the order of the field offsets above. The caller must continue directly
// with the name or the reserved words.
void putHeader(std::vector<unsigned char>& out, VstInt32 form, std::uint64_t byteSize,
               VstInt32 formatVersion, VstInt32 id, VstInt32 version, VstInt32 count) {
    putInt(out, kFileMagic);
    // encode has compared the total with kMaxByteSize before this narrowing.
    putWord(out, static_cast<std::uint32_t>(byteSize));
    putInt(out, form);
    putInt(out, formatVersion);
    putInt(out, id);
    putInt(out, version);
    putInt(out, count);
}

// The bank header: format version 2 where the bank records its current program.
void putBankHeader(std::vector<unsigned char>& out, const PresetFile& bank, VstInt32 form,
                   std::uint64_t byteSize) {
    const std::optional<VstInt32>& current = bank.currentProgram;
    putHeader(out, form, byteSize, current ? kBankWithProgramVersion : kFormatVersion,
              bank.pluginId, bank.pluginVersion, bank.count);
    // A recorded program takes one word out of the reserved space and the zeros shrink by as much,
    // so the data after the header starts at the same offset in both versions.
    std::size_t reserved = PresetFile::kReservedSize;
    if (current) {
        putInt(out, *current);
        reserved -= kWordSize;
    }
    out.insert(out.end(), reserved, 0);
}

// The byte size of an 'FxCk' program form of this many values, whole or inside a bank.
std::uint64_t programValuesSize(std::uint64_t values) {
    // Header, name, then 4 bytes a value: 28 + 28 + 40 = 96 bytes for 10 values.
    return PresetFile::kProgramValuesOffset + kValueSize * values;
}

bool isBankForm(VstInt32 form) {
    return form == kBankChunkMagic || form == kBankValuesMagic;
}

// The header common to every form, or inside a bank to each program: magic, size, format
// version (1, or 2 for a bank of its own). Sets error and answers false when one is wrong.
bool checkHeader(Bytes bytes, bool insideBank, const std::string& where, std::string& error) {
    // Tested before the length, so that a short file of another kind is reported as no preset
    // rather than as truncated. Fewer than four bytes fall through to the length check.
    if (bytes.size() >= kWordSize && intAt(bytes, 0) != kFileMagic) {
        error = where + "does not start with 'CcnK': not a preset";
        return false;
    }
    if (bytes.size() < PresetFile::kHeaderSize) {
        error = where + "truncated: " + countText(bytes.size(), "byte") + ", shorter than the " +
                std::to_string(PresetFile::kHeaderSize) + "-byte header";
        return false;
    }
    const std::uint64_t announced = wordAt(bytes, kByteSizeAt);
    const std::uint64_t present = bytes.size() - kSizedFrom;
    // The size must match exactly: a 100-byte form has to announce 92, since its first 8 bytes are
    // not counted.
    if (announced != present) {
        error = where + (announced > present ? "truncated: " : "trailing bytes: ") +
                "the header's byte size is " + std::to_string(announced) + ", " +
                countText(present, "byte") + " follow it";
        return false;
    }
    const VstInt32 version = intAt(bytes, kVersionAt);
    // Version 2 passes for a bank form at the top level alone. A program inside a bank, a lone
    // program and an unknown form must all have version 1.
    const bool bank = !insideBank && isBankForm(intAt(bytes, kFormAt));
    if (version != kFormatVersion && !(bank && version == kBankWithProgramVersion)) {
        error = where + "format version " + std::to_string(version) + " is not supported (only " +
                (bank ? "versions 1 and 2 are)" : "version 1 is)");
        return false;
    }
    return true;
}

// The chunk starts at chunkAt, its size in the word just before it.
bool decodeChunk(Bytes bytes, std::size_t chunkAt, const char* form, PresetFile& preset,
                 std::string& error) {
    // Makes sure the chunk size word can be read and keeps the subtractions below from wrapping.
    // It also covers the name of a program chunk, which lies before chunkAt.
    if (bytes.size() < chunkAt) {
        error = std::string("truncated: ") + form + " needs at least " +
                countText(chunkAt, "byte") + ", the file has " + std::to_string(bytes.size());
        return false;
    }
    const std::size_t chunkSizeAt = chunkAt - kWordSize;
    const std::uint64_t chunkSize = wordAt(bytes, chunkSizeAt);
    // Neither missing nor extra bytes are accepted; a size of 0 with nothing after it gives an
    // empty chunk. The message prints the word as signed, so 0xFFFFFFFF appears as -1.
    if (chunkSize != bytes.size() - chunkAt) {
        error = "the chunk size " + std::to_string(intAt(bytes, chunkSizeAt)) +
                " does not match the " + countText(bytes.size() - chunkAt, "byte") + " after it";
        return false;
    }
    preset.chunk.assign(bytes.begin() + static_cast<std::ptrdiff_t>(chunkAt), bytes.end());
    return true;
}

// One 'FxCk' form in exactly these bytes; where names it inside a bank.
bool decodeProgramValues(Bytes bytes, const std::string& where, std::string& name,
                         std::vector<float>& values, std::string& error) {
    if (bytes.size() < PresetFile::kProgramValuesOffset) {
        error = where + "truncated: a program of values needs at least " +
                countText(PresetFile::kProgramValuesOffset, "byte") + ", there are " +
                std::to_string(bytes.size());
        return false;
    }
    const VstInt32 numParams = intAt(bytes, kCountAt);
    if (numParams < 0) {
        error = where + "negative parameter count " + std::to_string(numParams);
        return false;
    }
    const std::uint64_t valueCount = static_cast<std::uint64_t>(numParams);
    // Compared before the resize below, so a false count cannot make it allocate more than the
    // bytes present justify. Three parameters need exactly 12 bytes of values.
    if (programValuesSize(valueCount) != bytes.size()) {
        error = where + countText(valueCount, "parameter") + " need " +
                countText(kValueSize * valueCount, "byte") + " of values, there are " +
                std::to_string(bytes.size() - PresetFile::kProgramValuesOffset);
        return false;
    }
    name = nameAt(bytes, kNameAt);
    values.resize(static_cast<std::size_t>(valueCount));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = floatAt(bytes, PresetFile::kProgramValuesOffset + kValueSize * i);
    return true;
}

// One 'FxCk' program of a bank, at the start of rest: it must end inside the bank and be for the
// bank's plug-in. Sets its size, the offset of the next one.
bool decodeBankProgram(Bytes rest, const std::string& where, VstInt32 bankId,
                       PresetProgram& program, std::size_t& size, std::string& error) {
    // The magic and the byte size, both read below, lie within these first bytes.
    if (rest.size() < kSizedFrom) {
        error = where + "truncated: only " + countText(rest.size(), "byte") + " left";
        return false;
    }
    if (intAt(rest, 0) != kFileMagic) {
        error = where + "does not start with 'CcnK'";
        return false;
    }
    // The program's own byte size says where it ends.
    const std::uint64_t programSize = kSizedFrom + wordAt(rest, kByteSizeAt);
    if (programSize > rest.size()) {
        error = where + "truncated: the header's byte size is " +
                std::to_string(programSize - kSizedFrom) + ", " +
                countText(rest.size() - kSizedFrom, "byte") + " follow it in the bank";
        return false;
    }
    // Cut to this program alone, so that the checks below measure against its own end and not the
    // rest of the bank.
    const Bytes form = rest.first(static_cast<std::size_t>(programSize));
    if (!checkHeader(form, true, where, error)) return false;
    if (intAt(form, kFormAt) != kProgramValuesMagic) {
        error = where + "form '" + fourCharText(intAt(form, kFormAt)) + "' where 'FxCk' belongs";
        return false;
    }
    if (intAt(form, kIdAt) != bankId) {
        error = where + "for plug-in " + pluginIdText(intAt(form, kIdAt)) + ", the bank for " +
                pluginIdText(bankId);
        return false;
    }
    // The full length, with the bytes before kSizedFrom, so that adding it to the offset reaches
    // the next program's header.
    size = form.size();
    return decodeProgramValues(form, where, program.name, program.values, error);
}

// Reads the programs back to back and relies on decode having set pluginId and count already. The
// walk must end exactly at the last byte.
bool decodeBankValues(Bytes bytes, PresetFile& preset, std::string& error) {
    if (bytes.size() < PresetFile::kBankProgramsOffset) {
        error = "truncated: a bank of values needs at least " +
                countText(PresetFile::kBankProgramsOffset, "byte") + ", the file has " +
                std::to_string(bytes.size());
        return false;
    }
    if (preset.count < 0) {
        error = "negative program count " + std::to_string(preset.count);
        return false;
    }
    // Each program has at least its own fixed part: a count the file cannot hold stops here,
    // before anything is allocated for it.
    const std::uint64_t programCount = static_cast<std::uint64_t>(preset.count);
    std::size_t offset = PresetFile::kBankProgramsOffset;
    // A lower bound only: 1000 programs need at least 56,000 bytes even with no values. Whether
    // each one really fits is settled in the loop.
    if (programCount * PresetFile::kProgramValuesOffset > bytes.size() - offset) {
        error = "truncated: " + countText(programCount, "program") + " cannot fit in the " +
                countText(bytes.size() - offset, "byte") + " after the bank header";
        return false;
    }
    preset.programs.resize(programCount);
    for (std::size_t p = 0; p < preset.programs.size(); ++p) {
        const std::string where = "program " + std::to_string(p) + " of the bank: ";
        std::size_t size = 0;
        // When earlier programs have used up the bytes, the rest is empty and decodeBankProgram
        // reports it as truncated.
        if (!decodeBankProgram(bytes.subspan(offset), where, preset.pluginId, preset.programs[p],
                               size, error))
            return false;
        // Cannot pass the end, since the program was found to fit in the rest.
        offset += size;
    }
    // Reached with bytes left when the count is lower than the programs stored; a count of 0
    // passes if nothing follows the bank header.
    if (offset != bytes.size()) {
        error = "trailing bytes: " + countText(bytes.size() - offset, "byte") +
                " after the last program";
        return false;
    }
    return true;
}

}  // namespace

// Returns a preset only when the reader of its form succeeds; one filled halfway is dropped.
std::optional<PresetFile> PresetFile::decode(std::span<const unsigned char> bytes,
                                             std::string& error) {
    if (!checkHeader(bytes, false, "", error)) return std::nullopt;
    PresetFile preset;
    // checkHeader has shown the whole header to be present, so these reads stay in range. They
    // come before the form is chosen because decodeBankValues uses the id and the count.
    preset.pluginId = intAt(bytes, kIdAt);
    preset.pluginVersion = intAt(bytes, kPluginVersionAt);
    // The values forms check this against their contents; the chunk forms carry it as it stands.
    preset.count = intAt(bytes, kCountAt);
    const VstInt32 form = intAt(bytes, kFormAt);
    bool decoded = false;
    if (form == kProgramChunkMagic) {
        preset.kind = PresetKind::ProgramChunk;
        decoded = decodeChunk(bytes, kProgramChunkOffset, "a program chunk", preset, error);
        // Read after decodeChunk succeeds, which proves that the name field is there.
        if (decoded) preset.programName = nameAt(bytes, kNameAt);
    } else if (form == kBankChunkMagic) {
        preset.kind = PresetKind::BankChunk;
        decoded = decodeChunk(bytes, kBankChunkOffset, "a bank chunk", preset, error);
    } else if (form == kProgramValuesMagic) {
        preset.kind = PresetKind::ProgramValues;
        decoded = decodeProgramValues(bytes, "", preset.programName, preset.values, error);
    } else if (form == kBankValuesMagic) {
        preset.kind = PresetKind::BankValues;
        decoded = decodeBankValues(bytes, preset, error);
    } else {
        error = "unknown form '" + fourCharText(form) + "' (known: 'FPCh', 'FBCh', 'FxCk', 'FxBk')";
    }
    if (!decoded) return std::nullopt;
    // Only the banks pass the header's check with version 2, and both forms hold this word.
    if (intAt(bytes, kVersionAt) == kBankWithProgramVersion)
        preset.currentProgram = intAt(bytes, kCurrentProgramAt);
    return preset;
}

// Builds the whole file in memory, so a refusal leaves no partial output.
std::optional<std::vector<unsigned char>> PresetFile::encode(std::string& error) const {
    std::vector<unsigned char> out;
    // A program form has its name at the offset where a bank would hold this word.
    if (currentProgram && !isBank()) {
        error = "a program has no current program to record; only a bank has";
        return std::nullopt;
    }
    if (holdsChunk()) {
        const bool bank = kind == PresetKind::BankChunk;
        const std::size_t chunkAt = bank ? kBankChunkOffset : kProgramChunkOffset;
        // A program chunk of 100 bytes starts at 60, so the byte size is 60 - 8 + 100 = 152.
        const std::uint64_t byteSize = chunkAt - kSizedFrom + chunk.size();
        if (byteSize > kMaxByteSize) {
            error = "a chunk of " + std::to_string(chunk.size()) +
                    " bytes is too large for a preset file";
            return std::nullopt;
        }
        out.reserve(chunkAt + chunk.size());
        if (bank) {
            putBankHeader(out, *this, kBankChunkMagic, byteSize);
        } else {
            putHeader(out, kProgramChunkMagic, byteSize, kFormatVersion, pluginId, pluginVersion,
                      count);
            putName(out, programName);
        }
        // This word ends at chunkAt, where decodeChunk looks for it.
        putInt(out, static_cast<VstInt32>(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        return out;
    }

    const bool bank = kind == PresetKind::BankValues;
    const std::size_t entries = bank ? programs.size() : values.size();
    // A negative count is caught before the cast, which would turn it into a huge number. The
    // count is written as held, and decode refuses a file whose count and contents disagree.
    if (count < 0 || static_cast<std::size_t>(count) != entries) {
        error = "the header's count " + std::to_string(count) + " differs from the " +
                countText(entries, bank ? "program" : "value") + " held";
        return std::nullopt;
    }
    // A bank starts with its header less the bytes before kSizedFrom, then adds each program
    // whole, header included: two programs of 10 values add 2 * 96 = 192 bytes.
    std::uint64_t byteSize =
        bank ? kBankProgramsOffset - kSizedFrom : programValuesSize(values.size()) - kSizedFrom;
    if (bank)
        for (const PresetProgram& program : programs)
            byteSize += programValuesSize(program.values.size());
    if (byteSize > kMaxByteSize) {
        error = "too many values for a preset file";
        return std::nullopt;
    }
    out.reserve(kSizedFrom + byteSize);
    // Writes a lone program or one inside a bank. The count comes from the values passed, so a
    // bank's programs may differ in length, while each repeats the bank's plug-in id, which
    // decodeBankProgram requires.
    const auto putProgram = [&out, this](const std::string& name,
                                         const std::vector<float>& programValues) {
        putHeader(out, kProgramValuesMagic, programValuesSize(programValues.size()) - kSizedFrom,
                  kFormatVersion, pluginId, pluginVersion,
                  static_cast<VstInt32>(programValues.size()));
        putName(out, name);
        for (float value : programValues) putFloat(out, value);
    };
    if (!bank) {
        putProgram(programName, values);
        return out;
    }
    // Carries the size of everything that follows, so the programs must come next, in order and
    // without padding.
    putBankHeader(out, *this, kBankValuesMagic, byteSize);
    for (const PresetProgram& program : programs) putProgram(program.name, program.values);
    return out;
}
