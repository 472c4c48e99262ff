// The program chunks, not the bank: loading one preset leaves the other programs as they are.
#include "formats/clap/FactoryPresets.h"

#include <cstdlib>

#include "formats/common/EngineInstance.h"

// Takes a copy of each program's own chunk and later puts one back on request. capture steps the
// engine through the programs, as effGetChunk with index 1 gives the current one only; load finds
// nothing to restore until capture has run.
void FactoryPresets::capture(const EngineInstance& engine) {
    for (int program = 0; program < SynthCore::kNumPrograms; ++program) {
        engine.dispatch(effSetProgram, 0, program);
        void* data = nullptr;
        const VstIntPtr size = engine.dispatch(effGetChunk, 1, 0, &data);
        auto& chunk = chunks[static_cast<std::size_t>(program)];
        if (data && size > 0) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            chunk.assign(bytes, bytes + size);
        }
    }
    engine.dispatch(effSetProgram, 0, 0);
}

bool FactoryPresets::load(const EngineInstance& engine, const char* key) const {
    // strtol would skip leading spaces and take a sign, so " 3" and "+3" are refused here.
    if (!key || *key < '0' || *key > '9') return false;
    char* end = nullptr;
    const long program = std::strtol(key, &end, 10);
    // The whole key must be digits: "3x" stops at the x and fails.
    if (*end != 0 || program < 0 || program >= SynthCore::kNumPrograms) return false;
    const auto& chunk = chunks[static_cast<std::size_t>(program)];
    if (chunk.empty()) return false;
    // Selected first, because the chunk that follows lands in the current program.
    engine.dispatch(effSetProgram, 0, program);
    engine.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()),
                    const_cast<std::uint8_t*>(chunk.data()));
    return true;
}
