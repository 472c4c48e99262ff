// Preset files on disk: read whole and decoded, or encoded and written in one piece.
#pragma once

#include <optional>
#include <string>

#include "host/PresetFile.h"

// Errors name the file.
std::optional<PresetFile> readPresetFile(const std::string& path, std::string& error);
// Written under a temporary name beside path and renamed over it once complete.
bool writePresetFile(const PresetFile& preset, const std::string& path, std::string& error);
