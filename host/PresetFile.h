// A .fxp or .fxb preset held in memory, decoded from the bytes of a file and encoded into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vst/AEffect.h"

enum class PresetKind {
    ProgramChunk,   // 'FPCh', a .fxp
    BankChunk,      // 'FBCh', a .fxb
    ProgramValues,  // 'FxCk', a .fxp of float values
    BankValues,     // 'FxBk', a .fxb of 'FxCk' programs
};

struct PresetProgram {
    std::string name;
    std::vector<float> values;
};

class PresetFile {
public:
    // Fixed parts of the layouts, in bytes.
    static constexpr std::size_t kHeaderSize = 28;     // 'CcnK' up to numPrograms/numParams
    static constexpr std::size_t kNameSize = 28;       // prgName of the program forms
    static constexpr std::size_t kReservedSize = 128;  // after the header of the bank forms
    static constexpr std::size_t kProgramChunkOffset = 60;
    static constexpr std::size_t kBankChunkOffset = 160;
    static constexpr std::size_t kProgramValuesOffset = 56;
    static constexpr std::size_t kBankProgramsOffset = 156;
    // byteSize counts from the word after it and fits a VstInt32.
    static constexpr std::size_t kSizedFrom = 8;
    static constexpr std::uint64_t kMaxByteSize = std::numeric_limits<VstInt32>::max();
    static constexpr std::uint64_t kMaxFileSize = kMaxByteSize + kSizedFrom;

    PresetKind kind = PresetKind::ProgramChunk;
    VstInt32 pluginId = 0;       // fxID: the plug-in's uniqueID
    VstInt32 pluginVersion = 0;  // fxVersion: the plug-in's AEffect version
    // The header's last word: numParams for the program forms, numPrograms for the banks. For the
    // float forms it has to agree with the values.
    VstInt32 count = 0;
    std::string programName;              // the program forms
    std::vector<unsigned char> chunk;     // the chunk forms
    std::vector<float> values;            // ProgramValues
    std::vector<PresetProgram> programs;  // BankValues
    // The banks only: format version 2 records the program to select once the bank is loaded,
    // in the first of the reserved words. A bank without one is of version 1, as every program.
    std::optional<VstInt32> currentProgram;

    bool isBank() const { return kind == PresetKind::BankChunk || kind == PresetKind::BankValues; }
    bool holdsChunk() const {
        return kind == PresetKind::ProgramChunk || kind == PresetKind::BankChunk;
    }

    // Null with a reason in error unless every length in the bytes agrees with their real size.
    static std::optional<PresetFile> decode(std::span<const unsigned char> bytes,
                                            std::string& error);
    // Null with a reason when the fields contradict each other or do not fit the layout.
    std::optional<std::vector<unsigned char>> encode(std::string& error) const;
};
