// The lamp's rules, counted in frames of audio so that they hold at every block size: a block
// whose peak reaches the threshold lights the lamp for the hold after it; notes held through a
// whole second without such a block turn it to the warning.
#include "engine/VoiceLamp.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Counts frames on, stopping at the largest count: a host that runs for days never overflows
// it, and a later sample rate compares it with its own hold and second.
std::int32_t countOn(std::int32_t count, std::int32_t frames) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    return count >= kMost - frames ? kMost : count + frames;
}

// The largest magnitude of both channels, four frames at a time and the rest one by one: the
// engine runs this on every block, so it costs a few instructions a frame.
float peakOf(const float* left, const float* right, std::int32_t frames) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 peaks = _mm_setzero_ps();
    std::int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        peaks = _mm_max_ps(peaks, _mm_and_ps(_mm_loadu_ps(left + i), magnitude));
        peaks = _mm_max_ps(peaks, _mm_and_ps(_mm_loadu_ps(right + i), magnitude));
    }
    peaks = _mm_max_ps(peaks, _mm_movehl_ps(peaks, peaks));
    peaks = _mm_max_ss(peaks, _mm_shuffle_ps(peaks, peaks, 1));
    float peak = _mm_cvtss_f32(peaks);
    for (; i < frames; ++i) peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    return peak;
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
    const std::int32_t hold = sampleRate * kHoldTenths / 10;
    const std::int32_t warning = sampleRate * kWarningTenths / 10;
    if (peakOf(left, right, frames) >= kThreshold) {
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
