// Volume, pan and soft clip, four frames at a time and the rest two at a time.
#include "modules/OutputStage.h"

#include <emmintrin.h>

namespace {

// softClip (modules/NumericHelpers.h) on four samples: the cubic, or +-1 beyond +-1.5.
__m128 softClips(__m128 x) {
    const __m128 cubic =
        _mm_sub_ps(x, _mm_mul_ps(_mm_set1_ps(0.15f), _mm_mul_ps(_mm_mul_ps(x, x), x)));
    const __m128 above = _mm_cmpgt_ps(x, _mm_set1_ps(1.5f));
    const __m128 below = _mm_cmplt_ps(x, _mm_set1_ps(-1.5f));
    const __m128 clipped = _mm_or_ps(_mm_and_ps(above, _mm_set1_ps(1.0f)),
                                     _mm_and_ps(below, _mm_set1_ps(-1.0f)));
    return _mm_or_ps(clipped, _mm_andnot_ps(_mm_or_ps(above, below), cubic));
}

}  // namespace

void OutputStage::run(int n, float* left, float* right) const {
    const float gain = volume() * 2.0f;
    const float panning = pan();
    const float gainLeft = (1.0f - panning) * gain;
    const float gainRight = panning * gain;
    const StereoBuffer& source = output.buffer();
    const __m128 leftGains = _mm_set1_ps(gainLeft), rightGains = _mm_set1_ps(gainRight);
    int f = 0;
    for (; f + 4 <= n; f += 4) {
        const __m128 low = _mm_load_ps(&source.data[2 * f]);       // l0 r0 l1 r1
        const __m128 high = _mm_load_ps(&source.data[2 * f + 4]);  // l2 r2 l3 r3
        const __m128 lefts = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 rights = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(left + f, softClips(_mm_mul_ps(lefts, leftGains)));
        _mm_storeu_ps(right + f, softClips(_mm_mul_ps(rights, rightGains)));
    }
    // The last one to three frames as they lie, l r l r: the same products and the same clip
    // lane by lane. A last single frame reads the frame after it too, inside the buffer, and
    // leaves what came of it.
    const __m128 pairGains = _mm_unpacklo_ps(leftGains, rightGains);
    for (; f < n; f += 2) {
        const __m128 clipped = softClips(_mm_mul_ps(_mm_load_ps(&source.data[2 * f]), pairGains));
        _mm_store_ss(left + f, clipped);
        _mm_store_ss(right + f, _mm_shuffle_ps(clipped, clipped, _MM_SHUFFLE(1, 1, 1, 1)));
        if (f + 1 == n) return;
        _mm_store_ss(left + f + 1, _mm_movehl_ps(clipped, clipped));
        _mm_store_ss(right + f + 1, _mm_shuffle_ps(clipped, clipped, _MM_SHUFFLE(3, 3, 3, 3)));
    }
}
