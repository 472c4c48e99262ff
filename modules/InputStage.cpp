// Admitting the host's input samples, four frames at a time and the rest one by one.
#include "modules/InputStage.h"

#include <bit>
#include <cstdint>
#include <emmintrin.h>

namespace {

// 120 dB past full scale: far beyond any signal, far below what the 512-point transform's sums
// of squares can hold.
constexpr float kInputCeiling = 1e6f;

// The tests compare the magnitude's bits as integers: a float comparison would see a denormal as
// zero wherever denormals-are-zero is on, and let it through unchanged.
constexpr std::uint32_t kMagnitudeMask = 0x7FFFFFFFu;
constexpr std::uint32_t kSmallestNormalBits = 0x00800000u;  // FLT_MIN
constexpr std::uint32_t kCeilingBits = std::bit_cast<std::uint32_t>(kInputCeiling);

// Zeros pass as they are, sign and all.
float admitInput(float x) {
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & kMagnitudeMask;
    const bool usable =
        magnitude == 0 || (magnitude >= kSmallestNormalBits && magnitude <= kCeilingBits);
    return usable ? x : 0.0f;
}

// admitInput on four samples. The magnitudes' bits are below 2^31, so signed comparisons hold.
__m128 admitInputs(__m128 x) {
    const __m128i magnitude =
        _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(static_cast<int>(kMagnitudeMask)));
    const __m128i tooSmall =
        _mm_cmplt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(kSmallestNormalBits)));
    const __m128i tooLarge =
        _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(kCeilingBits)));
    const __m128i zero = _mm_cmpeq_epi32(magnitude, _mm_setzero_si128());
    const __m128i usable = _mm_or_si128(zero, _mm_andnot_si128(_mm_or_si128(tooSmall, tooLarge),
                                                               _mm_set1_epi32(-1)));
    return _mm_and_ps(_mm_castsi128_ps(usable), x);
}

}  // namespace

void InputStage::run(int n, const float* left, const float* right) {
    // A non-finite or huge sample would stay in the vocoder's envelopes and filter for good, and a
    // denormal one in this buffer: the same test on both paths.
    int f = 0;
    for (; f + 4 <= n; f += 4) {
        const __m128 lefts = admitInputs(_mm_loadu_ps(left + f));
        const __m128 rights = admitInputs(_mm_loadu_ps(right + f));
        _mm_store_ps(&buffer.left(f), _mm_unpacklo_ps(lefts, rights));
        _mm_store_ps(&buffer.left(f + 2), _mm_unpackhi_ps(lefts, rights));
    }
    for (; f < n; ++f) {
        buffer.left(f) = admitInput(left[f]);
        buffer.right(f) = admitInput(right[f]);
    }
}
