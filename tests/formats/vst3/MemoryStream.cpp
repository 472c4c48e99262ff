// Writes past the end grow the stream; reads past it bring nothing and still succeed.
#include "tests/formats/vst3/MemoryStream.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

// Serves reads and writes from one byte vector with one shared position. Both first pass their
// size through here: a negative one becomes 0, and a limit above 0 caps each call, so with a limit
// of 4 a request for 10 moves 4 bytes and the caller has to ask again.
int32 MemoryStream::allowed(int32 numBytes) const {
    const int32 wanted = std::max<int32>(numBytes, 0);
    return limit > 0 ? std::min(wanted, limit) : wanted;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // The position may lie past the end after a seek; without the inner min the unsigned
    // subtraction would wrap round to a huge count.
    const std::size_t left = bytes.size() - std::min(position, bytes.size());
    const std::size_t count = std::min(static_cast<std::size_t>(allowed(numBytes)), left);
    if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    if (numBytesRead) *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    const auto count = static_cast<std::size_t>(allowed(numBytes));
    // Bytes skipped by a seek become zeros: writing 2 at position 6 of a 4-byte stream makes it 8
    // long, with bytes 4 and 5 zero.
    if (position + count > bytes.size()) bytes.resize(position + count);
    if (count > 0) std::memcpy(bytes.data() + position, buffer, count);
    position += count;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    const int64 base = mode == kIBSeekCur   ? static_cast<int64>(position)
                       : mode == kIBSeekEnd ? static_cast<int64>(bytes.size())
                                            : 0;
    // Refused before anything changes, so the old position stands.
    if (base + pos < 0) return kInvalidArgument;
    position = static_cast<std::size_t>(base + pos);
    if (result) *result = static_cast<int64>(position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}
