// Big-endian words and float32 values: read from bytes (16 and 32 bits) and appended to them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bigEndian {

constexpr std::size_t kWordSize = 4;

// Callers check that the bytes are there.
inline unsigned shortAt(std::span<const unsigned char> bytes, std::size_t offset) {
    return static_cast<unsigned>(bytes[offset]) << 8 | bytes[offset + 1];
}

inline std::uint32_t wordAt(std::span<const unsigned char> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) << 24 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 3]);
}

inline float floatAt(std::span<const unsigned char> bytes, std::size_t offset) {
    return std::bit_cast<float>(wordAt(bytes, offset));
}

inline void putWord(std::vector<unsigned char>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(word >> shift));
}

inline void putFloat(std::vector<unsigned char>& out, float value) {
    putWord(out, std::bit_cast<std::uint32_t>(value));
}

}  // namespace bigEndian
