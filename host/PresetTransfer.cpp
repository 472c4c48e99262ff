// The interface reads and sets values of the current program only, so the float forms of a bank
// visit each program in turn and come back to the one that was current. A bank that records its
// current program has that one selected once the bank is in, as a host restoring a session does.
#include "host/PresetTransfer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/HostedPlugin.h"
#include "host/PresetFileIo.h"
#include "host/PresetText.h"

namespace {

// The index of effGetChunk and effSetChunk.
constexpr VstInt32 kBankChunkIndex = 0;
constexpr VstInt32 kProgramChunkIndex = 1;
// Leaves room for the fixed part of either chunk form.
constexpr std::uint64_t kMaxChunkSize = PresetFile::kMaxByteSize - PresetFile::kBankChunkOffset;

// The bytes stay the plug-in's until its next call, so they are copied at once.
bool takeChunk(HostedPlugin& plugin, VstInt32 index, std::vector<unsigned char>& chunk,
               std::string& error) {
    const char* what = index == kProgramChunkIndex ? "program" : "bank";
    void* data = nullptr;
    // The plug-in stores the address of its own buffer in data and returns the length in bytes.
    const VstIntPtr size = plugin.dispatch(effGetChunk, index, 0, &data);
    // A negative size has to be caught before the unsigned cast below, which would turn it into a
    // huge number.
    if (size <= 0 || !data) {
        error = std::string("the plug-in gave no ") + what + " chunk";
        return false;
    }
    // The limit is 2147483647 - 160 = 2147483487 bytes, for a program chunk as well as for a bank
    // chunk.
    if (static_cast<std::uint64_t>(size) > kMaxChunkSize) {
        error = std::string("the plug-in's ") + what + " chunk of " + std::to_string(size) +
                " bytes is too large for a preset file";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    chunk.assign(bytes, bytes + size);
    return true;
}

// Reads the program that is selected now, with value i belonging to parameter i. A negative
// numParams counts as zero and gives an empty vector.
std::vector<float> currentValues(HostedPlugin& plugin) {
    std::vector<float> values(static_cast<std::size_t>(std::max(plugin.effect()->numParams, 0)));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = plugin.getParameter(static_cast<int>(i));
    return values;
}

// Writes to whichever program is selected, so a caller working through a bank has to select the
// program first. The indices are in range because fits has already matched the number of values to
// numParams.
void sendValues(HostedPlugin& plugin, const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        plugin.setParameter(static_cast<int>(i), values[i]);
}

// A preset for this plug-in, with the header's last word: numParams or numPrograms.
PresetFile presetFor(const AEffect& effect, VstInt32 count) {
    // The kind and the contents are left to the caller, which knows whether a chunk or values
    // follow.
    PresetFile preset;
    preset.pluginId = effect.uniqueID;
    preset.pluginVersion = effect.version;
    preset.count = count;
    return preset;
}

// Everything applyPreset checks before it sends the plug-in anything.
bool fits(const PresetFile& preset, const AEffect& effect, std::string& error) {
    // Only the id decides here; a preset saved by another version of the same plug-in passes.
    if (preset.pluginId != effect.uniqueID) {
        error = "the preset is for plug-in " + pluginIdText(preset.pluginId) +
                ", this plug-in is " + pluginIdText(effect.uniqueID);
        return false;
    }
    // The number of values has to match exactly, neither fewer nor more. The text in what opens
    // the message, as in "program 3 of the bank has 10 parameter values, the plug-in has 12
    // parameters".
    const auto parameterCountFits = [&](const std::vector<float>& values, const std::string& what) {
        if (values.size() == static_cast<std::size_t>(effect.numParams)) return true;
        error = what + countText(values.size(), "parameter value") + ", the plug-in has " +
                countText(static_cast<std::uint64_t>(effect.numParams), "parameter");
        return false;
    };
    const std::optional<VstInt32>& current = preset.currentProgram;
    // With 16 programs, 0 to 15 pass. This comes before the branch on the form because applyPreset
    // selects the recorded program after a chunk as well as after float values.
    if (current && (*current < 0 || *current >= effect.numPrograms)) {
        error = "the bank's current " + programRangeError(*current, effect.numPrograms);
        return false;
    }
    // The contents of a chunk mean nothing to the host, so the flag and a non-zero length are all
    // that can be tested; the plug-in itself may still refuse it in applyPreset.
    if (preset.holdsChunk()) {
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
    // Programs are sent by index, so the bank has to cover exactly the programs the plug-in has.
    if (preset.programs.size() != static_cast<std::size_t>(effect.numPrograms)) {
        error = "the bank has " + countText(preset.programs.size(), "program") +
                ", the plug-in has " +
                countText(static_cast<std::uint64_t>(effect.numPrograms), "program");
        return false;
    }
    // All programs are checked up front: a mismatch in the last one is found before the first has
    // been overwritten.
    for (std::size_t p = 0; p < preset.programs.size(); ++p)
        if (!parameterCountFits(preset.programs[p].values,
                                "program " + std::to_string(p) + " of the bank has "))
            return false;
    return true;
}

}  // namespace

// The name is taken for both forms, while the plug-in's flag decides between chunk and values. The
// selected program stays as it is.
std::optional<PresetFile> presetFromProgram(HostedPlugin& plugin, std::string& error) {
    const AEffect& effect = *plugin.effect();
    PresetFile preset = presetFor(effect, effect.numParams);
    preset.programName = plugin.programName();
    if (effect.flags & effFlagsProgramChunks) {
        preset.kind = PresetKind::ProgramChunk;
        if (!takeChunk(plugin, kProgramChunkIndex, preset.chunk, error)) return std::nullopt;
    } else {
        preset.kind = PresetKind::ProgramValues;
        preset.values = currentValues(plugin);
    }
    return preset;
}

// A chunk covers the whole bank in one call, so that form returns without switching programs.
// Neither form sets currentProgram, so applying such a bank selects no recorded program.
std::optional<PresetFile> presetFromBank(HostedPlugin& plugin, std::string& error) {
    const AEffect& effect = *plugin.effect();
    PresetFile preset = presetFor(effect, effect.numPrograms);
    if (effect.flags & effFlagsProgramChunks) {
        preset.kind = PresetKind::BankChunk;
        if (!takeChunk(plugin, kBankChunkIndex, preset.chunk, error)) return std::nullopt;
        return preset;
    }
    preset.kind = PresetKind::BankValues;
    // The loop has to select each program, since names and values can be read only from the
    // selected one; this index undoes that afterwards.
    const VstInt32 current = plugin.program();
    for (VstInt32 p = 0; p < effect.numPrograms; ++p) {
        plugin.setProgram(p);
        preset.programs.push_back({plugin.programName(), currentValues(plugin)});
    }
    plugin.setProgram(current);
    return preset;
}

// Nothing is sent until fits has accepted the whole preset. After that the only failure left is a
// chunk the plug-in turns down; the float forms always return true.
bool applyPreset(const PresetFile& preset, HostedPlugin& plugin, std::string& error) {
    if (!fits(preset, *plugin.effect(), error)) return false;
    if (preset.holdsChunk()) {
        const bool bank = preset.kind == PresetKind::BankChunk;
        std::vector<unsigned char> data = preset.chunk;  // the interface takes a writable pointer
        // A result of 0 is taken as a refusal, and the recorded program is then not selected.
        if (plugin.dispatch(effSetChunk, bank ? kBankChunkIndex : kProgramChunkIndex,
                            static_cast<VstIntPtr>(data.size()), data.data()) == 0) {
            error = std::string("the plug-in refused the ") + (bank ? "bank" : "program") +
                    " chunk of " + std::to_string(data.size()) + " bytes";
            return false;
        }
        // This has to follow the chunk, which may replace the programs and the selection. Without
        // a recorded program the selection is left as the plug-in has it after the chunk.
        if (preset.currentProgram) plugin.setProgram(*preset.currentProgram);
        return true;
    }
    // A single program goes into the one selected now and overwrites its name and values.
    if (preset.kind == PresetKind::ProgramValues) {
        plugin.setProgramName(preset.programName);
        sendValues(plugin, preset.values);
        return true;
    }
    // Taken before the loop moves the selection, as the fallback for a bank that records no
    // program.
    const VstInt32 current = plugin.program();
    for (std::size_t p = 0; p < preset.programs.size(); ++p) {
        // The selection comes first because the name and the values both go to the selected
        // program.
        plugin.setProgram(static_cast<int>(p));
        plugin.setProgramName(preset.programs[p].name);
        sendValues(plugin, preset.programs[p].values);
    }
    // If program 2 was selected and the bank records 5, the plug-in ends on 5; if the bank records
    // none, it returns to 2.
    plugin.setProgram(preset.currentProgram.value_or(current));
    return true;
}

bool loadPresetFile(HostedPlugin& plugin, const std::string& path, std::string& error) {
    const std::optional<PresetFile> preset = readPresetFile(path, error);
    if (!preset) return false;
    if (applyPreset(*preset, plugin, error)) return true;
    // Only errors from applyPreset get the path here, as readPresetFile has already put it into
    // its own.
    error = path + ": " + error;
    return false;
}
