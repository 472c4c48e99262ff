// The preset layouts in big-endian words, checked against the real size at every length they carry.
#include "host/InputFile.h"
#include "host/PresetFile.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "host/HostedPlugin.h"
#include "host/PartialFile.h"
#include "host/PluginInfo.h"

namespace {

constexpr VstInt32 kFileMagic = fourCharCode('C', 'c', 'n', 'K');
constexpr VstInt32 kProgramChunkMagic = fourCharCode('F', 'P', 'C', 'h');
constexpr VstInt32 kBankChunkMagic = fourCharCode('F', 'B', 'C', 'h');
constexpr VstInt32 kProgramValuesMagic = fourCharCode('F', 'x', 'C', 'k');
constexpr VstInt32 kBankValuesMagic = fourCharCode('F', 'x', 'B', 'k');
constexpr VstInt32 kFormatVersion = 1;

// byteSize counts from the word after it.
constexpr std::size_t kSizedFrom = 8;
constexpr std::uint64_t kMaxByteSize = std::numeric_limits<VstInt32>::max();
constexpr std::uint64_t kMaxFileSize = kMaxByteSize + kSizedFrom;

// Field offsets shared by all four forms.
constexpr std::size_t kByteSizeAt = 4;
constexpr std::size_t kFormAt = 8;
constexpr std::size_t kVersionAt = 12;
constexpr std::size_t kIdAt = 16;
constexpr std::size_t kPluginVersionAt = 20;
constexpr std::size_t kCountAt = 24;
constexpr std::size_t kNameAt = 28;

using Bytes = std::span<const unsigned char>;

// Callers check that the four bytes are there.
std::uint32_t wordAt(Bytes bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) << 24 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 3]);
}

VstInt32 intAt(Bytes bytes, std::size_t offset) {
    return static_cast<VstInt32>(wordAt(bytes, offset));
}

// A name filling all 28 bytes has no terminating zero.
std::string nameAt(Bytes bytes, std::size_t offset) {
    const char* text = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(text, strnlen(text, PresetFile::kNameSize));
}

void putWord(std::vector<unsigned char>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(word >> shift));
}

void putInt(std::vector<unsigned char>& out, VstInt32 value) {
    putWord(out, static_cast<std::uint32_t>(value));
}

// Cut to leave room for the terminating zero that readers of C strings expect.
void putName(std::vector<unsigned char>& out, const std::string& name) {
    const std::size_t length = std::min(name.size(), PresetFile::kNameSize - 1);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), PresetFile::kNameSize - length, 0);
}

void putHeader(std::vector<unsigned char>& out, VstInt32 form, std::uint64_t byteSize, VstInt32 id,
               VstInt32 version, VstInt32 count) {
    putInt(out, kFileMagic);
    putWord(out, static_cast<std::uint32_t>(byteSize));
    putInt(out, form);
    putInt(out, kFormatVersion);
    putInt(out, id);
    putInt(out, version);
    putInt(out, count);
}

std::string idText(VstInt32 id) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08x", static_cast<std::uint32_t>(id));
    return "'" + fourCharText(id) + "' (0x" + hex + ")";
}

std::string quantity(std::uint64_t number, const char* noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

// The byte size of an 'FxCk' program form of this many values, whole or inside a bank.
std::uint64_t programValuesSize(std::uint64_t values) {
    return PresetFile::kProgramValuesOffset + 4 * values;
}

// The header common to every form, or inside a bank to each program: magic, size, format
// version. Sets error and answers false when one is wrong.
bool checkHeader(Bytes bytes, const std::string& where, std::string& error) {
    if (bytes.size() >= 4 && intAt(bytes, 0) != kFileMagic) {
        error = where + "does not start with 'CcnK': not a preset";
        return false;
    }
    if (bytes.size() < PresetFile::kHeaderSize) {
        error = where + "truncated: " + quantity(bytes.size(), "byte") + ", shorter than the " +
                std::to_string(PresetFile::kHeaderSize) + "-byte header";
        return false;
    }
    const std::uint64_t announced = wordAt(bytes, kByteSizeAt);
    const std::uint64_t present = bytes.size() - kSizedFrom;
    if (announced != present) {
        error = where + (announced > present ? "truncated: " : "trailing bytes: ") +
                "the header's byte size is " + std::to_string(announced) + ", " +
                quantity(present, "byte") + " follow it";
        return false;
    }
    const VstInt32 version = intAt(bytes, kVersionAt);
    if (version != kFormatVersion) {
        error = where + "format version " + std::to_string(version) +
                " is not supported (only version 1 is)";
        return false;
    }
    return true;
}

bool decodeChunk(Bytes bytes, std::size_t chunkAt, const char* form, PresetFile& preset,
                 std::string& error) {
    if (bytes.size() < chunkAt) {
        error = std::string("truncated: ") + form + " needs at least " + quantity(chunkAt, "byte") +
                ", the file has " + std::to_string(bytes.size());
        return false;
    }
    const std::uint64_t chunkSize = wordAt(bytes, chunkAt - 4);
    if (chunkSize != bytes.size() - chunkAt) {
        error = "the chunk size " + std::to_string(intAt(bytes, chunkAt - 4)) +
                " does not match the " + quantity(bytes.size() - chunkAt, "byte") + " after it";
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
                quantity(PresetFile::kProgramValuesOffset, "byte") + ", there are " +
                std::to_string(bytes.size());
        return false;
    }
    const VstInt32 numParams = intAt(bytes, kCountAt);
    if (numParams < 0) {
        error = where + "negative parameter count " + std::to_string(numParams);
        return false;
    }
    if (programValuesSize(static_cast<std::uint64_t>(numParams)) != bytes.size()) {
        error = where + quantity(static_cast<std::uint64_t>(numParams), "parameter") + " need " +
                quantity(4 * static_cast<std::uint64_t>(numParams), "byte") +
                " of values, there are " +
                std::to_string(bytes.size() - PresetFile::kProgramValuesOffset);
        return false;
    }
    name = nameAt(bytes, kNameAt);
    values.resize(static_cast<std::size_t>(numParams));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::bit_cast<float>(wordAt(bytes, PresetFile::kProgramValuesOffset + 4 * i));
    return true;
}

bool decodeBankValues(Bytes bytes, PresetFile& preset, std::string& error) {
    if (bytes.size() < PresetFile::kBankProgramsOffset) {
        error = "truncated: a bank of values needs at least " +
                quantity(PresetFile::kBankProgramsOffset, "byte") + ", the file has " +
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
    if (programCount * PresetFile::kProgramValuesOffset > bytes.size() - offset) {
        error = "truncated: " + quantity(programCount, "program") + " cannot fit in the " +
                quantity(bytes.size() - offset, "byte") + " after the bank header";
        return false;
    }
    preset.programs.resize(programCount);
    for (std::size_t p = 0; p < preset.programs.size(); ++p) {
        const std::string where = "program " + std::to_string(p) + " of the bank: ";
        const Bytes rest = bytes.subspan(offset);
        if (rest.size() < kSizedFrom) {
            error = where + "truncated: only " + quantity(rest.size(), "byte") + " left";
            return false;
        }
        if (intAt(rest, 0) != kFileMagic) {
            error = where + "does not start with 'CcnK'";
            return false;
        }
        // The program's own byte size says where it ends; it must end inside the bank.
        const std::uint64_t programSize = kSizedFrom + wordAt(rest, kByteSizeAt);
        if (programSize > rest.size()) {
            error = where + "truncated: the header's byte size is " +
                    std::to_string(programSize - kSizedFrom) + ", " +
                    quantity(rest.size() - kSizedFrom, "byte") + " follow it in the bank";
            return false;
        }
        const Bytes program = rest.first(static_cast<std::size_t>(programSize));
        if (!checkHeader(program, where, error)) return false;
        if (intAt(program, kFormAt) != kProgramValuesMagic) {
            error =
                where + "form '" + fourCharText(intAt(program, kFormAt)) + "' where 'FxCk' belongs";
            return false;
        }
        if (intAt(program, kIdAt) != preset.pluginId) {
            error = where + "for plug-in " + idText(intAt(program, kIdAt)) + ", the bank for " +
                    idText(preset.pluginId);
            return false;
        }
        if (!decodeProgramValues(program, where, preset.programs[p].name, preset.programs[p].values,
                                 error))
            return false;
        offset += program.size();
    }
    if (offset != bytes.size()) {
        error = "trailing bytes: " + quantity(bytes.size() - offset, "byte") +
                " after the last program";
        return false;
    }
    return true;
}

bool writeAll(int descriptor, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The target is replaced only by a complete file, flushed to disk before the rename.
bool replaceFile(const std::string& path, const std::vector<unsigned char>& bytes,
                 std::string& error) {
    std::optional<PartialFile> file = PartialFile::create(path, error);
    if (!file) return false;
    if (!writeAll(file->descriptor(), bytes)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return file->commit(error);
}

// effGetChunk: index 1 the current program, 0 the bank; the bytes stay the plug-in's until
// its next call, so they are copied at once.
bool takeChunk(HostedPlugin& plugin, VstInt32 index, std::vector<unsigned char>& chunk,
               std::string& error) {
    const char* what = index == 1 ? "program" : "bank";
    void* data = nullptr;
    const VstIntPtr size = plugin.dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data) {
        error = std::string("the plug-in gave no ") + what + " chunk";
        return false;
    }
    if (static_cast<std::uint64_t>(size) > kMaxByteSize - PresetFile::kBankChunkOffset) {
        error = std::string("the plug-in's ") + what + " chunk of " + std::to_string(size) +
                " bytes is too large for a preset file";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    chunk.assign(bytes, bytes + size);
    return true;
}

std::vector<float> currentValues(HostedPlugin& plugin) {
    std::vector<float> values(static_cast<std::size_t>(std::max(plugin.effect()->numParams, 0)));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = plugin.getParameter(static_cast<int>(i));
    return values;
}

void sendValues(HostedPlugin& plugin, const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        plugin.setParameter(static_cast<int>(i), values[i]);
}

// Everything applyTo checks before it sends the plug-in anything.
bool fits(const PresetFile& preset, const AEffect& effect, std::string& error) {
    if (preset.pluginId != effect.uniqueID) {
        error = "the preset is for plug-in " + idText(preset.pluginId) + ", this plug-in is " +
                idText(effect.uniqueID);
        return false;
    }
    const auto parameterCountFits = [&](const std::vector<float>& values, const std::string& what) {
        if (values.size() == static_cast<std::size_t>(effect.numParams)) return true;
        error = what + quantity(values.size(), "parameter value") + ", the plug-in has " +
                quantity(static_cast<std::uint64_t>(effect.numParams), "parameter");
        return false;
    };
    if (preset.kind == PresetKind::ProgramChunk || preset.kind == PresetKind::BankChunk) {
        if (!(effect.flags & effFlagsProgramChunks)) {
            error = "the preset holds a chunk, the plug-in does not take chunks";
            return false;
        }
        if (preset.chunk.empty()) {
            error = "the preset's chunk is empty";
            return false;
        }
        return true;
    }
    if (preset.kind == PresetKind::ProgramValues)
        return parameterCountFits(preset.values, "the preset has ");
    if (preset.programs.size() != static_cast<std::size_t>(effect.numPrograms)) {
        error = "the bank has " + quantity(preset.programs.size(), "program") +
                ", the plug-in has " +
                quantity(static_cast<std::uint64_t>(effect.numPrograms), "program");
        return false;
    }
    for (std::size_t p = 0; p < preset.programs.size(); ++p)
        if (!parameterCountFits(preset.programs[p].values,
                                "program " + std::to_string(p) + " of the bank has "))
            return false;
    return true;
}

}  // namespace

std::optional<PresetFile> PresetFile::decode(std::span<const unsigned char> bytes,
                                             std::string& error) {
    if (!checkHeader(bytes, "", error)) return std::nullopt;
    PresetFile preset;
    preset.pluginId = intAt(bytes, kIdAt);
    preset.pluginVersion = intAt(bytes, kPluginVersionAt);
    preset.count = intAt(bytes, kCountAt);
    const VstInt32 form = intAt(bytes, kFormAt);
    bool decoded = false;
    if (form == kProgramChunkMagic) {
        preset.kind = PresetKind::ProgramChunk;
        decoded = decodeChunk(bytes, kProgramChunkOffset, "a program chunk", preset, error);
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
    return preset;
}

std::optional<std::vector<unsigned char>> PresetFile::encode(std::string& error) const {
    std::vector<unsigned char> out;
    if (kind == PresetKind::ProgramChunk || kind == PresetKind::BankChunk) {
        const bool bank = kind == PresetKind::BankChunk;
        const std::size_t chunkAt = bank ? kBankChunkOffset : kProgramChunkOffset;
        const std::uint64_t byteSize = chunkAt - kSizedFrom + chunk.size();
        if (byteSize > kMaxByteSize) {
            error = "a chunk of " + std::to_string(chunk.size()) +
                    " bytes is too large for a preset file";
            return std::nullopt;
        }
        out.reserve(chunkAt + chunk.size());
        putHeader(out, bank ? kBankChunkMagic : kProgramChunkMagic, byteSize, pluginId,
                  pluginVersion, count);
        if (bank)
            out.insert(out.end(), kReservedSize, 0);
        else
            putName(out, programName);
        putInt(out, static_cast<VstInt32>(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        return out;
    }

    const bool bank = kind == PresetKind::BankValues;
    const std::size_t entries = bank ? programs.size() : values.size();
    if (count < 0 || static_cast<std::size_t>(count) != entries) {
        error = "the header's count " + std::to_string(count) + " differs from the " +
                quantity(entries, bank ? "program" : "value") + " held";
        return std::nullopt;
    }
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
    const auto putProgram = [&out, this](const std::string& name,
                                         const std::vector<float>& programValues) {
        putHeader(out, kProgramValuesMagic, programValuesSize(programValues.size()) - kSizedFrom,
                  pluginId, pluginVersion, static_cast<VstInt32>(programValues.size()));
        putName(out, name);
        for (float value : programValues) putWord(out, std::bit_cast<std::uint32_t>(value));
    };
    if (!bank) {
        putProgram(programName, values);
        return out;
    }
    putHeader(out, kBankValuesMagic, byteSize, pluginId, pluginVersion, count);
    out.insert(out.end(), kReservedSize, 0);
    for (const PresetProgram& program : programs) putProgram(program.name, program.values);
    return out;
}

std::optional<PresetFile> PresetFile::read(const std::string& path, std::string& error) {
    if (!checkInputFile(path, error)) return std::nullopt;
    std::error_code status;
    const std::uintmax_t size = std::filesystem::file_size(path, status);
    if (status || size > kMaxFileSize) {
        error = path + (status ? ": cannot be read" : ": too large to be a preset");
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::optional<PresetFile> preset = decode(bytes, error);
    if (!preset) error = path + ": " + error;
    return preset;
}

bool PresetFile::write(const std::string& path, std::string& error) const {
    const std::optional<std::vector<unsigned char>> bytes = encode(error);
    if (!bytes) {
        error = path + ": " + error;
        return false;
    }
    return replaceFile(path, *bytes, error);
}

std::optional<PresetFile> PresetFile::fromProgram(HostedPlugin& plugin, std::string& error) {
    const AEffect& effect = *plugin.effect();
    PresetFile preset;
    preset.pluginId = effect.uniqueID;
    preset.pluginVersion = effect.version;
    preset.count = effect.numParams;
    preset.programName = plugin.programName();
    if (effect.flags & effFlagsProgramChunks) {
        preset.kind = PresetKind::ProgramChunk;
        if (!takeChunk(plugin, 1, preset.chunk, error)) return std::nullopt;
    } else {
        preset.kind = PresetKind::ProgramValues;
        preset.values = currentValues(plugin);
    }
    return preset;
}

std::optional<PresetFile> PresetFile::fromBank(HostedPlugin& plugin, std::string& error) {
    const AEffect& effect = *plugin.effect();
    PresetFile preset;
    preset.pluginId = effect.uniqueID;
    preset.pluginVersion = effect.version;
    preset.count = effect.numPrograms;
    if (effect.flags & effFlagsProgramChunks) {
        preset.kind = PresetKind::BankChunk;
        if (!takeChunk(plugin, 0, preset.chunk, error)) return std::nullopt;
        return preset;
    }
    // The interface reads values of the current program only: each program is visited in turn.
    preset.kind = PresetKind::BankValues;
    const VstInt32 current = plugin.program();
    for (VstInt32 p = 0; p < effect.numPrograms; ++p) {
        plugin.setProgram(p);
        preset.programs.push_back({plugin.programName(), currentValues(plugin)});
    }
    plugin.setProgram(current);
    return preset;
}

bool PresetFile::applyTo(HostedPlugin& plugin, std::string& error) const {
    if (!fits(*this, *plugin.effect(), error)) return false;
    if (kind == PresetKind::ProgramChunk || kind == PresetKind::BankChunk) {
        const bool bank = kind == PresetKind::BankChunk;
        std::vector<unsigned char> data = chunk;  // the interface hands over a writable pointer
        if (plugin.dispatch(effSetChunk, bank ? 0 : 1, static_cast<VstIntPtr>(data.size()),
                            data.data()) == 0) {
            error = std::string("the plug-in refused the ") + (bank ? "bank" : "program") +
                    " chunk of " + std::to_string(data.size()) + " bytes";
            return false;
        }
        return true;
    }
    if (kind == PresetKind::ProgramValues) {
        plugin.setProgramName(programName);
        sendValues(plugin, values);
        return true;
    }
    const VstInt32 current = plugin.program();
    for (std::size_t p = 0; p < programs.size(); ++p) {
        plugin.setProgram(static_cast<int>(p));
        plugin.setProgramName(programs[p].name);
        sendValues(plugin, programs[p].values);
    }
    plugin.setProgram(current);
    return true;
}

bool loadPresetFile(HostedPlugin& plugin, const std::string& path, std::string& error) {
    const std::optional<PresetFile> preset = PresetFile::read(path, error);
    if (!preset) return false;
    if (preset->applyTo(plugin, error)) return true;
    error = path + ": " + error;
    return false;
}
