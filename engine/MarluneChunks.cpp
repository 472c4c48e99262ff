// The instrument's state as host chunks: text entries that name every parameter, so a chunk
// survives changes of parameter order; plus the two older float forms and the factory bank.
#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/ChunkText.h"
#include "engine/Marlune.h"
#include "engine/UnknownKeys.h"
#include "platform/os/Resources.h"

namespace {

constexpr std::int32_t kOldProgramSize = 1204;  // ID word, 40 floats, 1040 ignored bytes
constexpr std::int32_t kOldBankSize = 3604;     // ID word, 16 x 40 floats, 1040 ignored bytes
constexpr int kOldValueCount = 40;
constexpr int kInvertedParam = param::Osc3Frm;  // stored as 1 - value in the float forms
constexpr int kFactoryBankId = MARLUNE_FACTORY_BANK_ID;  // "FXB" resource, numbered by the build
// The chunk starts at this byte of the resource; loadFactoryBank skips what lies before it.
constexpr std::size_t kFactoryChunkOffset = 160;

// Assembles the bits byte by byte, so neither the alignment of the pointer nor the byte order of
// the machine matters: 00 00 80 3f gives 0x3f800000, which is 1.0f.
float readLittleEndianFloat(const unsigned char* bytes) {
    std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) |
                         static_cast<std::uint32_t>(bytes[1]) << 8 |
                         static_cast<std::uint32_t>(bytes[2]) << 16 |
                         static_cast<std::uint32_t>(bytes[3]) << 24;
    return std::bit_cast<float>(bits);
}

std::uint32_t readLittleEndianWord(const unsigned char* bytes) {
    return std::bit_cast<std::uint32_t>(readLittleEndianFloat(bytes));
}

}  // namespace

VstInt32 Marlune::getChunk(void** data, bool isPreset) {
    // Clears the whole buffer for a preset too: the bytes after the last entry must be zero, since
    // ChunkText stops at the first empty entry and would otherwise read leftovers of an earlier,
    // longer chunk.
    std::memset(chunkBuffer, 0, sizeof(chunkBuffer));
    const auto id = static_cast<std::uint32_t>(kUniqueId);
    for (int i = 0; i < 4; ++i) chunkBuffer[i] = static_cast<unsigned char>(id >> (8 * i));

    char* out = reinterpret_cast<char*>(chunkBuffer) + 4;
    char* const end = reinterpret_cast<char*>(chunkBuffer) + sizeof(chunkBuffer);
    // Appends one entry and moves out behind its zero: "0a_Name_=Pad" has length 12, so the next
    // entry starts 13 bytes on.
    auto entry = [&](const char* format, auto... args) {
        const int length = std::snprintf(out, static_cast<std::size_t>(end - out), format, args...);
        out += length + 1;  // keep the terminating zero
    };
    // Values travel as their bit patterns, 0.5f as 3f000000, so they come back exactly, with no
    // decimal rounding.
    auto bits = [](float value) { return static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)); };

    VstInt32 size;
    if (isPreset) {
        const Program& program = *programs[curProgram];
        for (int i = 0; i < kParamCount; ++i)
            entry("%s=%08x", kParamTable[i].name, bits(program.values[i]));
        size = kProgramChunkSize;
    } else {
        for (int p = 0; p < kNumPrograms; ++p) {
            const Program& program = *programs[p];
            // Two hex digits, zero-padded, because setTextChunk cuts the program number off at a
            // fixed width of two.
            entry("%02x_Name_=%s", p, program.programName);
            for (int i = 0; i < kParamCount; ++i)
                entry("%02x%s=%08x", p, kParamTable[i].name, bits(program.values[i]));
        }
        size = kBankChunkSize;
    }
    *data = chunkBuffer;
    return size;
}

VstInt32 Marlune::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (!data || byteSize < 4) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The first word alone selects the text form; any other word leaves the choice to the byte
    // size, which setFloatChunk checks.
    if (readLittleEndianWord(bytes) == static_cast<std::uint32_t>(kUniqueId))
        setTextChunk(bytes, byteSize, isPreset);
    else if (!setFloatChunk(bytes, byteSize, isPreset))
        return 0;
    return 1;
}

void Marlune::setTextChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset) {
    ChunkText text(bytes, byteSize);
    std::string_view entry;
    UnknownKeys unknown;
    auto lookUp = [&](std::string_view name) {
        const int index = paramIndexNamed(name);
        // Runs before the value is parsed, so an unknown name is recorded even when its value is
        // malformed.
        if (index < 0) unknown.add(name);
        return index;
    };
    while (text.next(entry)) {
        // Splits at the first '=', so a program name may itself contain one.
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view valueText = entry.substr(equals + 1);
        std::uint32_t bits;
        if (isPreset) {
            const int index = lookUp(entry.substr(0, equals));
            if (index < 0 || !parseHex(valueText, 8, bits)) continue;
            programs[curProgram]->values[index] = std::bit_cast<float>(bits);
            setParameter(index, std::bit_cast<float>(bits));
            continue;
        }
        std::uint32_t program;
        // With fewer than two characters before the '=', equals - 2 below would wrap around.
        if (equals < 2 || !parseHex(entry.substr(0, 2), 2, program) || program >= kNumPrograms)
            continue;
        const std::string_view name = entry.substr(2, equals - 2);
        if (name == "_Name_") {
            // Zero-filled, and at most kNameSize - 1 bytes are copied, so a longer name is cut and
            // still terminated.
            char programName[Program::kNameSize] = {};
            std::memcpy(programName, valueText.data(),
                        valueText.size() < Program::kNameSize - 1 ? valueText.size()
                                                                  : Program::kNameSize - 1);
            programs[program]->setName(programName);
            continue;
        }
        const int index = lookUp(name);
        if (index >= 0 && parseHex(valueText, 8, bits))
            programs[program]->values[index] = std::bit_cast<float>(bits);
    }
    // Bank entries have only been stored so far; this passes the current program's values to
    // setParameter. Parameters the chunk did not mention keep their stored values.
    for (int i = 0; i < kParamCount; ++i) setParameter(i, programs[curProgram]->values[i]);
    unknown.report();
}

bool Marlune::setFloatChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset) {
    // position counts four-byte words from the ID word, index is the parameter: in a bank they
    // differ, and the inversion depends on the parameter alone. A stored 0.25 becomes 0.75 there.
    auto valueAt = [&](int position, int index) {
        const float stored = readLittleEndianFloat(bytes + 4 * position);
        return index == kInvertedParam ? 1.0f - stored : stored;
    };
    if (isPreset) {
        if (byteSize != kOldProgramSize) return false;
        for (int i = 0; i < kOldValueCount; ++i) {
            programs[curProgram]->values[i] = valueAt(1 + i, i);
            setParameter(i, programs[curProgram]->values[i]);
        }
        return true;
    }
    if (byteSize != kOldBankSize) return false;
    // Word 0 is the ID, so program 2, value 3 is word 1 + 80 + 3 = 84, at byte 336.
    for (int p = 0; p < kNumPrograms; ++p)
        for (int i = 0; i < kOldValueCount; ++i)
            programs[p]->values[i] = valueAt(1 + kOldValueCount * p + i, i);
    for (int i = 0; i < kParamCount; ++i) setParameter(i, programs[curProgram]->values[i]);
    return true;
}

void Marlune::loadFactoryBank() {
    const ResourceData image = findResource("FXB", kFactoryBankId);
    if (image.size < kFactoryChunkOffset + kBankChunkSize) return;
    // The const_cast is only for the signature: setChunk reads the bytes and never writes them.
    setChunk(const_cast<unsigned char*>(image.data + kFactoryChunkOffset), kBankChunkSize, false);
}
