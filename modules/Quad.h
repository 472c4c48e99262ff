// Four single-precision lanes as one value, so per-sample module code reads like arithmetic.
//
// How the eight voices sit in vectors
// -----------------------------------
// The instrument always computes its eight voices together. Every per-voice quantity is an array
// of eight floats in voice order, and every VoiceBuffer frame is eight floats in voice order, so
// one frame is exactly two 16-byte vectors:
//
//     frame f:  [ v0 v1 v2 v3 ][ v4 v5 v6 v7 ]
//                 low quad       high quad
//
// A module's per-sample loop therefore handles a frame as two Quads: lane i of the low quad is
// voice i, lane i of the high quad is voice 4 + i. Per-voice state (phases, filter memories,
// gains) is laid out the same way, eight floats per quantity, 16-byte aligned, so it loads into
// the same two quads. The allocator's group flags cover exactly these halves (voices 0-3, 4-7),
// which lets a module skip a quad whose four voices are all idle. Nothing ever shuffles lanes:
// voices never talk to each other inside a frame, only the voice summer adds them up.
#pragma once

#include <emmintrin.h>

#include <cstdint>

struct Quad {
    static constexpr int kLanes = 4;

    __m128 v;

    Quad() = default;
    Quad(__m128 value) : v(value) {}  // NOLINT: implicit by design, as for a plain number
    explicit Quad(float value) : v(_mm_set1_ps(value)) {}

    static Quad load(const float* aligned) { return _mm_load_ps(aligned); }
    void store(float* aligned) const { _mm_store_ps(aligned, v); }
    static Quad loadUnaligned(const float* p) { return _mm_loadu_ps(p); }
    void storeUnaligned(float* p) const { _mm_storeu_ps(p, v); }
    // A lane mask, set where flags[i] is not 0 (four voices' active flags, say).
    static Quad nonZero(const std::int32_t* flags) {
        const __m128i zero = _mm_cmpeq_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags)), _mm_setzero_si128());
        return _mm_castsi128_ps(_mm_xor_si128(zero, _mm_set1_epi32(-1)));
    }

    friend Quad operator+(Quad a, Quad b) { return _mm_add_ps(a.v, b.v); }
    friend Quad operator-(Quad a, Quad b) { return _mm_sub_ps(a.v, b.v); }
    friend Quad operator*(Quad a, Quad b) { return _mm_mul_ps(a.v, b.v); }
    friend Quad operator/(Quad a, Quad b) { return _mm_div_ps(a.v, b.v); }
    Quad& operator+=(Quad b) { return *this = *this + b; }
    Quad& operator-=(Quad b) { return *this = *this - b; }
    Quad& operator*=(Quad b) { return *this = *this * b; }

    friend Quad min(Quad a, Quad b) { return _mm_min_ps(a.v, b.v); }
    friend Quad max(Quad a, Quad b) { return _mm_max_ps(a.v, b.v); }

    // Lane masks from comparisons, and a select that takes a where the mask is set.
    friend Quad operator>=(Quad a, Quad b) { return _mm_cmpge_ps(a.v, b.v); }
    friend Quad operator<(Quad a, Quad b) { return _mm_cmplt_ps(a.v, b.v); }
    friend Quad operator&(Quad a, Quad b) { return _mm_and_ps(a.v, b.v); }
    // Bit i set where lane i of a mask is.
    friend int laneBits(Quad mask) { return _mm_movemask_ps(mask.v); }
    friend Quad select(Quad mask, Quad a, Quad b) {
        return _mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v));
    }
};
