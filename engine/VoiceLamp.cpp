// The lamp's rules, counted in frames of audio so that they hold at every block size: a block
// whose peak reaches the threshold lights the lamp for the hold after it; notes held through a
// whole second without such a block turn it to the warning.
#include "engine/VoiceLamp.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

namespace {

// Counts frames on, stopping at the largest count: a host that runs for days never overflows
// it, and a later sample rate compares it with its own hold and second.
std::int32_t countOn(std::int32_t count, std::int32_t frames) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    return count >= kMost - frames ? kMost : count + frames;
}

// Whether either channel reaches the threshold anywhere in the block, eight frames at a time and
// the rest one by one. The engine asks on every block: a voice answers within its first frames,
// and silence costs about two instructions a frame.
bool reaches(const float* left, const float* right, std::int32_t frames) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 threshold = _mm_set1_ps(VoiceLamp::kThreshold);
    std::int32_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m128 first = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(left + i), magnitude),
                                        _mm_and_ps(_mm_loadu_ps(right + i), magnitude));
        const __m128 second = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(left + i + 4), magnitude),
                                         _mm_and_ps(_mm_loadu_ps(right + i + 4), magnitude));
        if (_mm_movemask_ps(_mm_cmpge_ps(_mm_max_ps(first, second), threshold)) != 0) return true;
    }
    for (; i < frames; ++i)
        if (std::fabs(left[i]) >= VoiceLamp::kThreshold ||
            std::fabs(right[i]) >= VoiceLamp::kThreshold)
            return true;
    return false;
}

// Whether a key or the pedal holds any voice's note: its gate carries the velocity then.
bool anyGateOpen(const VoiceValues& gates) {
    static_assert(kVoices == 8, "two quads of gates");
    const __m128 zero = _mm_setzero_ps();
    const __m128 open = _mm_or_ps(_mm_cmpgt_ps(_mm_load_ps(gates.value), zero),
                                  _mm_cmpgt_ps(_mm_load_ps(gates.value + 4), zero));
    return _mm_movemask_ps(open) != 0;
}

}  // namespace

void VoiceLamp::listen(const float* left, const float* right, std::int32_t frames,
                       const VoiceValues& gates, std::int32_t sampleRate) {
    if (frames <= 0) return;
    if (sampleRate != rate) {
        rate = sampleRate;
        hold = sampleRate * kHoldTenths / 10;
        warning = sampleRate * kWarningTenths / 10;
    }
    if (reaches(left, right, frames)) {
        sinceVoice = 0;
        heldWithoutVoice = 0;
    } else {
        sinceVoice = countOn(sinceVoice, frames);
        heldWithoutVoice = anyGateOpen(gates) ? countOn(heldWithoutVoice, frames) : 0;
    }
    const State now = sinceVoice < hold              ? kVoice
                      : heldWithoutVoice >= warning ? kNoVoice
                                                    : kIdle;
    shown.store(now, std::memory_order_relaxed);
}
