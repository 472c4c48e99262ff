// Running the modules of one sub-block and the output stage.
#include "modules/ModuleRack.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

#include "modules/FloatControl.h"
#include "modules/Module.h"
#include "modules/NumericHelpers.h"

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

// softClip on four samples: the cubic, or +-1 beyond +-1.5.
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

ModuleRack::ModuleRack(ModuleOwner* engine) : owner(engine) {}

void ModuleRack::addModule(Module* module) {
    assert(count < kMaxModules);
    modules[count] = module;
    kinds[count] = module->getKind();
    ++count;
}

void ModuleRack::setSampleRate(std::int32_t rate) {
    for (int i = 0; i < count; ++i) modules[i]->setSampleRate(rate);
}

void ModuleRack::broadcastParamChanged(std::int32_t index, float value) {
    for (int i = 0; i < count; ++i) modules[i]->paramChanged(index, value);
}

void ModuleRack::run(int n, const float*& in0, const float*& in1, float*& out0, float*& out1,
                     bool controlTick) {
    enableFlushToZero();

    // A non-finite sample from the host, or one so large that the transform overflows, would
    // stay in the vocoder's envelopes and filter for good, and a denormal one in this buffer: they
    // enter as silence instead. Four frames at a time, the rest one by one: the same test.
    int f = 0;
    for (; f + 4 <= n; f += 4) {
        const __m128 left = admitInputs(_mm_loadu_ps(in0 + f));
        const __m128 right = admitInputs(_mm_loadu_ps(in1 + f));
        _mm_store_ps(&hostInput.left(f), _mm_unpacklo_ps(left, right));
        _mm_store_ps(&hostInput.left(f + 2), _mm_unpackhi_ps(left, right));
    }
    for (; f < n; ++f) {
        hostInput.left(f) = admitInput(in0[f]);
        hostInput.right(f) = admitInput(in1[f]);
    }
    in0 += n;
    in1 += n;

    for (int i = 0; i < count; ++i) modules[i]->process(n, controlTick);

    const float gain = volume() * 2.0f;
    const float panning = pan();
    const float gainLeft = (1.0f - panning) * gain;
    const float gainRight = panning * gain;
    const StereoBuffer& source = output.buffer();
    const __m128 left = _mm_set1_ps(gainLeft), right = _mm_set1_ps(gainRight);
    f = 0;
    for (; f + 4 <= n; f += 4) {
        const __m128 low = _mm_load_ps(&source.data[2 * f]);       // l0 r0 l1 r1
        const __m128 high = _mm_load_ps(&source.data[2 * f + 4]);  // l2 r2 l3 r3
        const __m128 lefts = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 rights = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(out0 + f, softClips(_mm_mul_ps(lefts, left)));
        _mm_storeu_ps(out1 + f, softClips(_mm_mul_ps(rights, right)));
    }
    for (; f < n; ++f) {
        out0[f] = softClip(source.left(f) * gainLeft);
        out1[f] = softClip(source.right(f) * gainRight);
    }
    out0 += n;
    out1 += n;
}
