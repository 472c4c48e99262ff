// The names the bundle gives the instrument, its window, its presets and its saved state.
#pragma once

namespace lv2uri {

constexpr const char* kPlugin = "urn:marlune:instrument";
constexpr const char* kEditor = "urn:marlune:instrument#editor";
// The current program's chunk, as the VST build hands it to hosts for a program.
constexpr const char* kProgramChunk = "urn:marlune:instrument#programChunk";
// Followed by the program number.
constexpr const char* kPresetPrefix = "urn:marlune:instrument#program";

}  // namespace lv2uri
