// Presets taken from a plug-in and given to one, through its programs, parameters and chunks.
#pragma once

#include <optional>
#include <string>

#include "host/PresetFile.h"

class HostedPlugin;

// The current program, or all programs: chunk forms from a plug-in with the ProgramChunks flag,
// float forms from one without.
std::optional<PresetFile> presetFromProgram(HostedPlugin& plugin, std::string& error);
std::optional<PresetFile> presetFromBank(HostedPlugin& plugin, std::string& error);

// Refuses a preset for another plug-in, or of a form the plug-in cannot take, before sending it
// anything. A bank that records its current program ends with that program selected.
bool applyPreset(const PresetFile& preset, HostedPlugin& plugin, std::string& error);

// Reads the file and applies it. A file that cannot be read, is corrupt or does not fit the
// plug-in never reaches it; errors name the file.
bool loadPresetFile(HostedPlugin& plugin, const std::string& path, std::string& error);
