// A .fxp or .fxb preset file held in memory: read, written, made from a plug-in and applied to one.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vst/AEffect.h"

class HostedPlugin;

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

    bool isBank() const { return kind == PresetKind::BankChunk || kind == PresetKind::BankValues; }

    // Null with a reason in error unless every length in the bytes agrees with their real size.
    static std::optional<PresetFile> decode(std::span<const unsigned char> bytes,
                                            std::string& error);
    // Null with a reason when the fields contradict each other or do not fit the layout.
    std::optional<std::vector<unsigned char>> encode(std::string& error) const;

    // Errors name the file.
    static std::optional<PresetFile> read(const std::string& path, std::string& error);
    // Written under a temporary name beside path and renamed over it once complete.
    bool write(const std::string& path, std::string& error) const;

    // The current program, or all programs: chunk forms from a plug-in with the ProgramChunks
    // flag, float forms from one without.
    static std::optional<PresetFile> fromProgram(HostedPlugin& plugin, std::string& error);
    static std::optional<PresetFile> fromBank(HostedPlugin& plugin, std::string& error);

    // Refuses a preset for another plug-in, or of a form the plug-in cannot take, before
    // sending it anything.
    bool applyTo(HostedPlugin& plugin, std::string& error) const;
};

// Reads the file and applies it. A file that cannot be read, is corrupt or does not fit the
// plug-in never reaches it; errors name the file.
bool loadPresetFile(HostedPlugin& plugin, const std::string& path, std::string& error);
