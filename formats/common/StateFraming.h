// What the formats' saved states share beneath their own layouts: little-endian 32-bit header
// words, and the loop that moves all of a state's bytes through a host's stream, which may move
// fewer than asked.
#pragma once

#include <cstdint>

namespace stateFraming {

inline void putWord(std::uint8_t* at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

inline std::uint32_t wordAt(const std::uint8_t* at) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= std::uint32_t{at[i]} << (8 * i);
    return word;
}

// All `size` bytes in as many calls of move(at, wanted) as the stream takes, each answering how
// many it moved: false as soon as one moves none, fails (0 or less) or claims more than asked.
template <typename Move>
bool moveAll(std::uint8_t* bytes, std::uint64_t size, Move move) {
    for (std::uint64_t done = 0; done < size;) {
        const std::int64_t moved = move(bytes + done, size - done);
        if (moved <= 0 || static_cast<std::uint64_t>(moved) > size - done) return false;
        done += static_cast<std::uint64_t>(moved);
    }
    return true;
}

}  // namespace stateFraming
