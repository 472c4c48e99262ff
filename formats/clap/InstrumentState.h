// The instance's state as hosts save it with a project: the engine's bank chunk (every program,
// the current one with its edits) and the number of the current program, behind a tag, a format
// version and the chunk's size, all little-endian 32-bit words.
#pragma once

#include <cstdint>

#include "formats/clap/abi/State.h"

class EngineInstance;

namespace instrumentState {

inline constexpr std::uint8_t kTag[4] = {'M', 'r', 'l', 'n'};
inline constexpr std::uint32_t kVersion = 1;
// Far above the bank chunk the engine writes (21748 bytes): more is no state of ours.
inline constexpr std::uint32_t kMaxChunkSize = 1u << 20;

// Main thread; false when the stream takes fewer bytes than it is given.
bool save(const EngineInstance& engine, const clap_ostream_t* stream);
// Main thread, while the audio thread processes or not. False, with the instance as it was, when
// the stream holds no state of ours, however short or odd its bytes, or the engine refuses the
// chunk; what a chunk of the engine's own form holds is the engine's to judge.
bool load(const EngineInstance& engine, const clap_istream_t* stream);

}  // namespace instrumentState
