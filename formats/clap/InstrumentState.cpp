// Hosts' streams may move fewer bytes than asked: every transfer loops until it is complete.
#include "formats/clap/InstrumentState.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/SynthCore.h"
#include "formats/common/EngineInstance.h"
#include "formats/common/StateFraming.h"

namespace instrumentState {

namespace {

// Writes and reads the engine's whole bank behind a small header. save asks the engine for the
// bank chunk and sends header and chunk in turn; load reads them back in that order and gives the
// engine nothing until both have arrived and the header has passed its checks. A 1000-byte chunk
// makes a 1016-byte stream.
constexpr std::size_t kHeaderSize = 16;  // tag, version, program, chunk size

using stateFraming::putWord;
using stateFraming::wordAt;

bool writeAll(const clap_ostream_t* stream, const std::uint8_t* bytes, std::uint64_t size) {
    // The cast is there because moveAll takes one pointer type for both directions; here the bytes
    // are only handed to the host's write.
    return stateFraming::moveAll(const_cast<std::uint8_t*>(bytes), size,
                                 [stream](std::uint8_t* at, std::uint64_t wanted) {
                                     return stream->write(stream, at, wanted);
                                 });
}

bool readAll(const clap_istream_t* stream, std::uint8_t* bytes, std::uint64_t size) {
    return stateFraming::moveAll(bytes, size, [stream](std::uint8_t* at, std::uint64_t wanted) {
        return stream->read(stream, at, wanted);
    });
}

}  // namespace

bool save(const EngineInstance& engine, const clap_ostream_t* stream) {
    if (!stream || !stream->write) return false;
    void* chunk = nullptr;
    // Index 0 asks for the bank, where FactoryPresets asks for one program with 1.
    const VstIntPtr size = engine.dispatch(effGetChunk, 0, 0, &chunk);
    // The same limit as load applies, so no state is written that load would refuse for its size.
    if (!chunk || size <= 0 || static_cast<std::uint64_t>(size) > kMaxChunkSize) return false;
    std::array<std::uint8_t, kHeaderSize> header{};
    std::memcpy(header.data(), kTag, sizeof(kTag));
    putWord(header.data() + 4, kVersion);
    putWord(header.data() + 8, static_cast<std::uint32_t>(engine.dispatch(effGetProgram)));
    putWord(header.data() + 12, static_cast<std::uint32_t>(size));
    // The chunk is not begun if the header fails, but a failure midway leaves what was already
    // written in the stream.
    return writeAll(stream, header.data(), header.size()) &&
           writeAll(stream, static_cast<const std::uint8_t*>(chunk),
                    static_cast<std::uint64_t>(size));
}

bool load(const EngineInstance& engine, const clap_istream_t* stream) {
    if (!stream || !stream->read) return false;
    std::array<std::uint8_t, kHeaderSize> header{};
    // The order matters: tag and version are compared only once the full header has been read.
    if (!readAll(stream, header.data(), header.size()) ||
        std::memcmp(header.data(), kTag, sizeof(kTag)) != 0 ||
        wordAt(header.data() + 4) != kVersion)
        return false;
    const std::uint32_t program = wordAt(header.data() + 8);
    const std::uint32_t size = wordAt(header.data() + 12);
    // The size comes from the stream, so it is bounded before the vector is allocated from it.
    if (program >= static_cast<std::uint32_t>(SynthCore::kNumPrograms) || size == 0 ||
        size > kMaxChunkSize)
        return false;
    std::vector<std::uint8_t> chunk(size);
    if (!readAll(stream, chunk.data(), size)) return false;
    // The bank first, for every program and its name; then the current one, from that bank.
    if (engine.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size), chunk.data()) == 0)
        return false;
    engine.dispatch(effSetProgram, 0, static_cast<VstIntPtr>(program));
    return true;
}

}  // namespace instrumentState
