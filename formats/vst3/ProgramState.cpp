// Hosts' streams may read short and still answer success, so every count is checked.
#include "formats/vst3/ProgramState.h"

#include <array>

#include "engine/SynthCore.h"
#include "formats/common/StateFraming.h"

namespace vst3 {

namespace {

// Moves the engine's program number and chunk between an engine instance and a host's stream.
// Saving copies both out of the engine, then writes a header of three words and the chunk behind
// it. Restoring reads the same layout back into a ProgramState, and the engine is touched only
// once the header has passed its checks and the whole chunk has arrived.
constexpr std::size_t kHeaderWords = 3;  // version, program, chunk size

// Reads or writes all of the bytes, in as many calls as the stream takes.
using Transfer = tresult (PLUGIN_API IBStream::*)(void*, int32, int32*);

bool transferAll(IBStream* stream, Transfer transfer, const void* buffer, std::uint32_t size) {
    // One signature serves both directions, so the const is cast away here; bytes passed for
    // writing are only read by the stream.
    auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(buffer));
    return stateFraming::moveAll(bytes, size, [&](std::uint8_t* at, std::uint64_t wanted) {
        // Starts at zero, so a stream that answers success without setting the count is not taken
        // to have moved anything.
        int32 moved = 0;
        if ((stream->*transfer)(at, static_cast<int32>(wanted), &moved) != kResultOk) return -1;
        return static_cast<int>(moved);
    });
}

std::uint32_t wordAt(const std::array<std::uint8_t, 4 * kHeaderWords>& header, std::size_t word) {
    return stateFraming::wordAt(header.data() + 4 * word);
}

}  // namespace

ProgramState ProgramState::of(const EngineInstance& engine) {
    ProgramState state;
    state.program = static_cast<std::int32_t>(engine.dispatch(effGetProgram));
    void* data = nullptr;
    // Index 1 asks for the current program's chunk, 0 would ask for the whole bank. The engine
    // hands out a pointer to its own memory, hence the copy below.
    const VstIntPtr size = engine.dispatch(effGetChunk, 1, 0, &data);
    if (data && size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        state.chunk.assign(bytes, bytes + size);
    }
    return state;
}

std::optional<ProgramState> ProgramState::read(IBStream* stream) {
    std::array<std::uint8_t, 4 * kHeaderWords> header{};
    if (!stream || !transferAll(stream, &IBStream::read, header.data(), header.size()))
        return std::nullopt;
    const std::uint32_t version = wordAt(header, 0);
    // Read as signed, so a word of 0xFFFFFFFF becomes -1 and is refused below as a negative
    // program.
    const auto program = static_cast<std::int32_t>(wordAt(header, 1));
    const std::uint32_t size = wordAt(header, 2);
    // The size is judged before the chunk is allocated, so a damaged header cannot demand
    // gigabytes: 65536 bytes still pass, 65537 do not.
    if (version != kVersion || program < 0 || program >= SynthCore::kNumPrograms || size == 0 ||
        size > kMaxChunkSize)
        return std::nullopt;
    ProgramState state;
    state.program = program;
    state.chunk.resize(size);
    if (!transferAll(stream, &IBStream::read, state.chunk.data(), size)) return std::nullopt;
    return state;
}

bool ProgramState::write(IBStream* stream) const {
    if (!stream) return false;
    const std::uint32_t words[kHeaderWords] = {kVersion, static_cast<std::uint32_t>(program),
                                               static_cast<std::uint32_t>(chunk.size())};
    std::array<std::uint8_t, 4 * kHeaderWords> header{};
    for (std::size_t w = 0; w < kHeaderWords; ++w) stateFraming::putWord(header.data() + 4 * w, words[w]);
    // The chunk is written only after the whole header went out; a failure in either makes save
    // answer kResultFalse.
    return transferAll(stream, &IBStream::write, header.data(), header.size()) &&
           transferAll(stream, &IBStream::write, chunk.data(),
                       static_cast<std::uint32_t>(chunk.size()));
}

void ProgramState::applyTo(const EngineInstance& engine) const {
    // A program chunk loads into the current program, so in the other order it would overwrite the
    // program selected before.
    engine.dispatch(effSetProgram, 0, program);
    engine.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()),
                    const_cast<std::uint8_t*>(chunk.data()));
}

tresult ProgramState::save(const EngineInstance* engine, IBStream* stream) {
    if (!engine) return kNotInitialized;
    return of(*engine).write(stream) ? kResultOk : kResultFalse;
}

tresult ProgramState::restore(const EngineInstance* engine, IBStream* stream) {
    if (!engine) return kNotInitialized;
    const std::optional<ProgramState> restored = read(stream);
    if (!restored) return kResultFalse;
    restored->applyTo(*engine);
    return kResultOk;
}

}  // namespace vst3
