// Eight single-precision lanes in one AVX vector: all eight voices at once, lane i voice i. The
// same operations as Quad's, lane by lane, so a loop written for either gives the same bits.
// Only the files built for AVX include this; they run only where the processor has it.
#pragma once

#include <immintrin.h>

struct Oct {
    static constexpr int kLanes = 8;

    __m256 v;

    Oct() = default;
    Oct(__m256 value) : v(value) {}  // NOLINT: implicit by design, as for a plain number
    explicit Oct(float value) : v(_mm256_set1_ps(value)) {}

    // Voice data is aligned to 16 bytes, not 32: unaligned loads, the same values.
    static Oct load(const float* p) { return _mm256_loadu_ps(p); }
    void store(float* p) const { _mm256_storeu_ps(p, v); }

    friend Oct operator+(Oct a, Oct b) { return _mm256_add_ps(a.v, b.v); }
    friend Oct operator-(Oct a, Oct b) { return _mm256_sub_ps(a.v, b.v); }
    friend Oct operator*(Oct a, Oct b) { return _mm256_mul_ps(a.v, b.v); }
    friend Oct operator/(Oct a, Oct b) { return _mm256_div_ps(a.v, b.v); }
    Oct& operator+=(Oct b) { return *this = *this + b; }

    // As minps and maxps: the second operand where the comparison fails (NaN included).
    friend Oct min(Oct a, Oct b) { return _mm256_min_ps(a.v, b.v); }
    friend Oct max(Oct a, Oct b) { return _mm256_max_ps(a.v, b.v); }

    friend Oct operator>=(Oct a, Oct b) { return _mm256_cmp_ps(a.v, b.v, _CMP_GE_OS); }
    // By the bits, as Quad's: the compiler turns a blend of a comparison into lane branches.
    friend Oct select(Oct mask, Oct a, Oct b) {
        return _mm256_or_ps(_mm256_and_ps(mask.v, a.v), _mm256_andnot_ps(mask.v, b.v));
    }
};
