// The state component and controller save and restore: the current program's number and the
// engine's program chunk, behind a version word and the chunk's size, all little-endian 32-bit
// words. The same bytes serve both sides, so the controller reads the component's state as its
// own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/common/EngineInstance.h"
#include "formats/vst3/interfaces/Stream.h"

namespace vst3 {

struct ProgramState {
    static constexpr std::uint32_t kVersion = 1;
    // Far above any chunk the engine writes (2164 bytes) or reads: more is no state of ours.
    static constexpr std::uint32_t kMaxChunkSize = 1 << 16;

    std::int32_t program = 0;
    std::vector<std::uint8_t> chunk;

    // The engine's current program and its chunk.
    static ProgramState of(const EngineInstance& engine);
    // None when the stream holds no state of ours, however short or odd its bytes.
    static std::optional<ProgramState> read(IBStream* stream);

    bool write(IBStream* stream) const;
    // The program first, for its number; then the chunk, for its values.
    void applyTo(const EngineInstance& engine) const;

    // The state calls of component and controller alike, for an engine not yet made too.
    static tresult save(const EngineInstance* engine, IBStream* stream);
    // Changes nothing unless the stream holds a state of ours.
    static tresult restore(const EngineInstance* engine, IBStream* stream);
};

}  // namespace vst3
