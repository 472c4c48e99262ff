// The comb gains from the decay time and the rate, and the combs run two at a time over a block.
#include "effects/CombReverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

#include "modules/Buffers.h"
#include "modules/Quad.h"

namespace {

constexpr float kLevelScale = 0.2f;
constexpr float kSpreadScale = 0.5f;  // separation 1: all of each bank on its own side
constexpr double kDecayExponent = -3.0;  // -60 dB is 10^-3 in amplitude

constexpr bool combsWithin(std::int32_t shortest, std::int32_t longest) {
    for (const auto& delays : CombReverb::combDelay)
        for (std::int32_t delay : delays)
            if (delay < shortest || delay > longest) return false;
    return true;
}
static_assert(combsWithin(CombReverb::kShortestComb, CombReverb::kLongestComb));

// For each write slot, the shortest comb longer than it (or a whole ring): a block from that
// slot on reads across some ring's end exactly when it is longer than that comb's length less
// the slot.
constexpr std::array<std::int16_t, CombReverb::kSlots> firstCombsAbove() {
    std::array<std::int16_t, CombReverb::kSlots> above{};
    for (std::int32_t slot = 0; slot < CombReverb::kSlots; ++slot) {
        std::int32_t first = CombReverb::kSlots;
        for (const auto& delays : CombReverb::combDelay)
            for (std::int32_t delay : delays)
                if (delay > slot && delay < first) first = delay;
        above[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(first);
    }
    return above;
}
constexpr std::array<std::int16_t, CombReverb::kSlots> kFirstCombAbove = firstCombsAbove();

}  // namespace

CombReverb::CombReverb(float* storage) : bank{storage, storage + kBankFloats} {}

void CombReverb::update(double sampleRate, float time, float level, float stereo) {
    reverbGain = level * kLevelScale;
    reverbSpread = stereo * kSpreadScale;
    const double decay = decaySeconds(time);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j) {
            combGain[c][j] = static_cast<float>(
                std::pow(10.0, (kDecayExponent * combDelay[c][j] / sampleRate) / decay));
            for (float& lane : combGainLanes[c][j]) lane = combGain[c][j];
            combGainPairs[j][c] = combGain[c][j];
        }
}

namespace {

// The sums of the combs mixed into both channels: each bank's own share and the other's, at the
// level.
struct MixedSums {
    float* left;
    float* right;
    float own;
    float other;
    float level;

    void quad(int i, Quad sumL, Quad sumR, Quad inL, Quad inR) const {
        const Quad owns(own), others(other), levels(level);
        (inL + (owns * sumL + others * sumR) * levels).storeUnaligned(left + i);
        (inR + (owns * sumR + others * sumL) * levels).storeUnaligned(right + i);
    }
    void one(int i, float sumL, float sumR, float inL, float inR) const {
        left[i] = inL + (own * sumL + other * sumR) * level;
        right[i] = inR + (own * sumR + other * sumL) * level;
    }
};

}  // namespace

template <class ReadAt>
[[gnu::always_inline]] inline void CombReverb::runCombs(std::int32_t write, float* left,
                                                        float* right, int frames,
                                                        ReadAt readAt) {
    float* const writes[2] = {bank[0] + write, bank[1] + write};
    const MixedSums mix{left, right, kEvenShare + reverbSpread, kEvenShare - reverbSpread,
                        reverbGain};
    // Comb k of bank c at frame i of the block: its echo into the sum, input plus echo back in.
    // Unrolled into the frame loops, whose constants then stay where they are.
    const auto combs = [&](int i, auto inL, auto inR, auto& sumL, auto& sumR)
                           __attribute__((always_inline)) {
        [&]<std::size_t... j>(std::index_sequence<j...>) __attribute__((always_inline)) {
            const auto comb = [&](int c, int k, auto in, auto& sum) __attribute__((always_inline)) {
                float* const at = writes[c] + k * kSlots + i;
                const float* const read = readAt(writes[c], c, k) + i;
                if constexpr (std::is_same_v<decltype(in), Quad>) {
                    const Quad echo = Quad::loadUnaligned(read) * Quad::load(combGainLanes[c][k]);
                    (in + echo).storeUnaligned(at);
                    sum = sum + echo;
                } else {
                    const float echo = *read * combGain[c][k];
                    *at = in + echo;
                    sum = sum + echo;
                }
            };
            ((comb(0, j, inL, sumL), comb(1, j, inR, sumR)), ...);
        }(std::make_index_sequence<kCombs>());
    };
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
        const Quad inL = Quad::loadUnaligned(left + i), inR = Quad::loadUnaligned(right + i);
        Quad sumL(0.0f), sumR(0.0f);
        combs(i, inL, inR, sumL, sumR);
        mix.quad(i, sumL, sumR, inL, inR);
    }
    for (; i < frames; ++i) {
        const float inL = left[i], inR = right[i];
        float sumL = 0.0f, sumR = 0.0f;
        combs(i, inL, inR, sumL, sumR);
        mix.one(i, sumL, sumR, inL, inR);
    }
}

void CombReverb::runStraight(std::int32_t write, float* left, float* right, int frames) {
    // Below the shortest comb's length or from the longest's on, no comb's read meets its ring's
    // end: every comb reads a constant distance from where it writes, a lap behind or not.
    if (write + frames <= kShortestComb) {
        return runCombs(write, left, right, frames, [](float* writes, int c, int k) {
            return writes + k * kSlots + (kSlots - combDelay[c][k]);
        });
    }
    if (write >= kLongestComb) {
        return runCombs(write, left, right, frames, [](float* writes, int c, int k) {
            return writes + k * kSlots - combDelay[c][k];
        });
    }
    // In between each comb's read place is its own; the few whose reads this block pass their
    // ring's end read from a row laid out first (the block writes none of the slots it reads).
    const float* reads[2][kCombs];
    [&]<std::size_t... k>(std::index_sequence<k...>) {
        const auto place = [&](int c, int j) __attribute__((always_inline)) {
            reads[c][j] = bank[c] + j * kSlots + ((write - combDelay[c][j]) & kSlotMask);
        };
        ((place(0, k), place(1, k)), ...);
    }(std::make_index_sequence<kCombs>());
    if (kFirstCombAbove[static_cast<std::size_t>(write)] < write + frames)
        layOutAcrossTheEnd(reads, frames);
    runCombs(write, left, right, frames,
             [&reads](float*, int c, int k) { return reads[c][k]; });
}

void CombReverb::layOutAcrossTheEnd(const float* (&reads)[2][kCombs], int frames) {
    int rows = 0;
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < kCombs; ++k) {
            const float* const ring = bank[c] + k * kSlots;
            const auto read = static_cast<std::int32_t>(reads[c][k] - ring);
            if (read + frames <= kSlots) continue;
            float* const row = acrossTheEnd[rows++];
            const int head = kSlots - read;
            std::copy_n(ring + read, head, row);
            std::copy_n(ring, frames - head, row + head);
            reads[c][k] = row;
        }
    }
}

void CombReverb::process(float* left, float* right, int frames) {
    if (reverbGain == 0.0f || decayTime == 0.0f) return;
    if (frames < kFramesForBlocks) return processFrames(left, right, frames);
    // Every comb is at least 601 long and a block at most 256: a block never reads what it
    // writes, so all 24 combs take the block in one loop, frame after frame, and the sums add
    // the combs in order.
    const std::int32_t write = (writePos + 1) & kSlotMask;
    writePos = (writePos + frames) & kSlotMask;
    if (write + frames <= kSlots) return runStraight(write, left, right, frames);
    runAcrossTheRingsEnd(write, left, right, frames);
}

[[gnu::noinline]] void CombReverb::runAcrossTheRingsEnd(std::int32_t write, float* left, float* right, int frames) {
    const int straight = kSlots - write;
    runStraight(write, left, right, straight);
    runStraight(0, left + straight, right + straight, frames - straight);
}

// Out of line, so that the blocks' way in stays short.
[[gnu::noinline]] void CombReverb::processFrames(float* left, float* right, int frames) {
    // As for the blocks: where no comb's read meets its ring's end, every place is a constant
    // distance from the write slot.
    const std::int32_t write = (writePos + 1) & kSlotMask;
    if (write + frames <= kShortestComb)
        runFrames<kSlots>(left, right, frames);
    else if (write >= kLongestComb && write + frames <= kSlots)
        runFrames<0>(left, right, frames);
    else
        runFrames<kAnyLap>(left, right, frames);
}

template <std::int32_t lap>
void CombReverb::runFrames(float* left, float* right, int frames) {
    const float ownShare = kEvenShare + reverbSpread, otherShare = kEvenShare - reverbSpread;
    float* const rings[2] = {bank[0], bank[1]};
    std::int32_t write = writePos;
    const auto readSlot = [&](std::int32_t delay) {
        if constexpr (lap == kAnyLap)
            return (write - delay) & kSlotMask;
        else
            return write + (lap - delay);
    };
    for (int f = 0; f < frames; ++f) {
        write = (write + 1) & kSlotMask;
        const float inL = left[f], inR = right[f];
        // Both banks side by side in the two low lanes, the combs unrolled so that each one's
        // length and place are constants: the same products and sums as comb after comb.
        const __m128 in = _mm_unpacklo_ps(_mm_set_ss(inL), _mm_set_ss(inR));
        __m128 sums = _mm_setzero_ps();
        [&]<std::size_t... comb>(std::index_sequence<comb...>) {
            const auto step = [&](int j) __attribute__((always_inline)) {
                float* const ringL = rings[0] + j * kSlots;
                float* const ringR = rings[1] + j * kSlots;
                const __m128 echo =
                    _mm_mul_ps(_mm_unpacklo_ps(_mm_load_ss(ringL + readSlot(combDelay[0][j])),
                                               _mm_load_ss(ringR + readSlot(combDelay[1][j]))),
                               _mm_load_ps(combGainPairs[j]));
                const __m128 fed = _mm_add_ps(in, echo);
                _mm_store_ss(ringL + write, fed);
                _mm_store_ss(ringR + write, _mm_shuffle_ps(fed, fed, _MM_SHUFFLE(1, 1, 1, 1)));
                sums = _mm_add_ps(sums, echo);
            };
            (step(comb), ...);
        }(std::make_index_sequence<kCombs>());
        const float sumL = _mm_cvtss_f32(sums);
        const float sumR = _mm_cvtss_f32(_mm_shuffle_ps(sums, sums, _MM_SHUFFLE(1, 1, 1, 1)));
        left[f] = inL + (ownShare * sumL + otherShare * sumR) * reverbGain;
        right[f] = inR + (ownShare * sumR + otherShare * sumL) * reverbGain;
    }
    writePos = write;
}
