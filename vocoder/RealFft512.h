// The vocoder's 512-point real transform pair, in place, with time samples in bit-reversed order.
#pragma once

#include <array>
#include <cstdint>

#include "modules/VectorWidth.h"

// The 9-bit mirror of n: sample n of a time-domain frame lives at frame[bitReverse9[n]].
inline constexpr std::array<std::uint16_t, 512> bitReverse9 = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned n = 0; n < 512; ++n) {
        unsigned mirrored = 0;
        for (unsigned bit = 0; bit < 9; ++bit) mirrored |= ((n >> bit) & 1u) << (8 - bit);
        table[n] = static_cast<std::uint16_t>(mirrored);
    }
    return table;
}();

// Both work on 512 floats starting on a 16-byte boundary, and give the same bits on either width.
//
// Forward: takes x[n] at frame[bitReverse9[n]] and leaves, in natural order,
//   frame[k]       = sum_n x[n] cos(2 pi k n / 512)   for k = 0..256,
//   frame[512 - k] = sum_n x[n] sin(2 pi k n / 512)   for k = 1..255.
void realFft512(float* frame, VectorWidth width = widestVectors());

// Inverse: takes that layout F and leaves y[n] at frame[bitReverse9[n]], with
//   y[n] = F[0]/2 + (-1)^n F[256]/2 + sum_{k=1..255} (F[k] cos + F[512 - k] sin)(2 pi k n / 512),
// so that the inverse of the forward transform returns 256 x.
void inverseRealFft512(float* frame, VectorWidth width = widestVectors());
