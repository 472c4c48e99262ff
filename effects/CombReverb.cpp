// The comb gains from the decay time and the rate, and the combs run two at a time over a block.
#include "effects/CombReverb.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "modules/Buffers.h"
#include "modules/Quad.h"

namespace {

constexpr float kLevelScale = 0.2f;
constexpr float kSpreadScale = 0.5f;  // separation 1: all of each bank on its own side
constexpr double kDecaySpanSeconds = 3.9;
constexpr double kShortestDecaySeconds = 0.1;
constexpr double kDecayExponent = -3.0;  // -60 dB is 10^-3 in amplitude

constexpr bool combsWithin(std::int32_t shortest, std::int32_t longest) {
    for (const auto& delays : CombReverb::combDelay)
        for (std::int32_t delay : delays)
            if (delay < shortest || delay > longest) return false;
    return true;
}
static_assert(combsWithin(CombReverb::kShortestComb, CombReverb::kLongestComb));

}  // namespace

CombReverb::CombReverb(float* storage) : bank{storage, storage + kBankFloats} {}

void CombReverb::update(double sampleRate, float time, float level, float stereo) {
    reverbGain = level * kLevelScale;
    reverbSpread = stereo * kSpreadScale;
    const double decaySeconds = kDecaySpanSeconds * time + kShortestDecaySeconds;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j) {
            combGain[c][j] = static_cast<float>(
                std::pow(10.0, (kDecayExponent * combDelay[c][j] / sampleRate) / decaySeconds));
            for (float& lane : combGainLanes[c][j]) lane = combGain[c][j];
        }
}

namespace {

// n frames of one comb where neither its read nor its write position wraps: the echoes out of the
// ring into the sums, input plus echo back in. First: the sums start from this comb.
template <bool first>
[[gnu::always_inline]] inline void combStretch(const float* read, float* write, const float* input,
                                               float* sums, int n, float gain) {
    const Quad gains(gain), zero(0.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Quad echo = Quad::loadUnaligned(read + i) * gains;
        (Quad::loadUnaligned(input + i) + echo).storeUnaligned(write + i);
        (first ? zero + echo : Quad::loadUnaligned(sums + i) + echo).storeUnaligned(sums + i);
    }
    for (; i < n; ++i) {
        const float echo = read[i] * gain;
        write[i] = input[i] + echo;
        sums[i] = (first ? 0.0f : sums[i]) + echo;
    }
}

// Where one comb reads and writes this block, and its gain.
struct CombTap {
    const float* read;
    float* write;
    const float* gains;  // the gain in four lanes
};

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

// The mix of the sums at the reverb's spread and level.
MixedSums mixedSums(float* left, float* right, float spread, float level) {
    return {left, right, CombReverb::kEvenShare + spread, CombReverb::kEvenShare - spread, level};
}

// Two neighbouring combs of both banks together, where none of the four wraps: one loop for all
// four. Each frame's sums take the first comb's echo before the second's, as comb after comb.
template <bool first>
[[gnu::always_inline]] inline void combPairsStretch(CombTap left0, CombTap right0, CombTap left1,
                                                    CombTap right1, const float* inputL,
                                                    const float* inputR, float* sumsL,
                                                    float* sumsR, int n) {
    const Quad gainL0 = Quad::load(left0.gains), gainR0 = Quad::load(right0.gains);
    const Quad gainL1 = Quad::load(left1.gains), gainR1 = Quad::load(right1.gains);
    const Quad zero(0.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Quad inL = Quad::loadUnaligned(inputL + i), inR = Quad::loadUnaligned(inputR + i);
        const Quad echoL0 = Quad::loadUnaligned(left0.read + i) * gainL0;
        const Quad echoR0 = Quad::loadUnaligned(right0.read + i) * gainR0;
        const Quad echoL1 = Quad::loadUnaligned(left1.read + i) * gainL1;
        const Quad echoR1 = Quad::loadUnaligned(right1.read + i) * gainR1;
        (inL + echoL0).storeUnaligned(left0.write + i);
        (inR + echoR0).storeUnaligned(right0.write + i);
        (inL + echoL1).storeUnaligned(left1.write + i);
        (inR + echoR1).storeUnaligned(right1.write + i);
        ((first ? zero + echoL0 : Quad::load(sumsL + i) + echoL0) + echoL1).store(sumsL + i);
        ((first ? zero + echoR0 : Quad::load(sumsR + i) + echoR0) + echoR1).store(sumsR + i);
    }
    for (; i < n; ++i) {
        const float echoL0 = left0.read[i] * left0.gains[0];
        const float echoR0 = right0.read[i] * right0.gains[0];
        const float echoL1 = left1.read[i] * left1.gains[0];
        const float echoR1 = right1.read[i] * right1.gains[0];
        left0.write[i] = inputL[i] + echoL0;
        right0.write[i] = inputR[i] + echoR0;
        left1.write[i] = inputL[i] + echoL1;
        right1.write[i] = inputR[i] + echoR1;
        sumsL[i] = ((first ? 0.0f : sumsL[i]) + echoL0) + echoL1;
        sumsR[i] = ((first ? 0.0f : sumsR[i]) + echoR0) + echoR1;
    }
}

// One comb's ring over the frames of a block, in stretches across the end of the ring.
template <bool first>
void runComb(float* ring, std::int32_t write, std::int32_t read, float gain, const float* input,
             float* sums, int frames) {
    constexpr std::int32_t kSlots = CombReverb::kSlots, kMask = CombReverb::kSlotMask;
    for (int f = 0; f < frames;) {
        int n = frames - f;
        if (n > kSlots - write) n = kSlots - write;
        if (n > kSlots - read) n = kSlots - read;
        combStretch<first>(ring + read, ring + write, input + f, sums + f, n, gain);
        f += n;
        write = (write + n) & kMask;
        read = (read + n) & kMask;
    }
}

}  // namespace

template <bool first>
[[gnu::always_inline]] inline void CombReverb::runCombPairs(int j, std::int32_t write,
                                                            const std::int32_t (&read)[2][kCombs],
                                                            bool straight, const float* left,
                                                            const float* right,
                                                            float (&sums)[2][kMaxFrames],
                                                            int frames) {
    if (!straight) {
        const std::int32_t pairRead[2][2] = {{read[0][j], read[0][j + 1]},
                                             {read[1][j], read[1][j + 1]}};
        return runCombsAcrossTheEnd<first>(j, write, pairRead, left, right, sums, frames);
    }
    const auto tap = [&](int c, int k) {
        float* const ring = bank[c] + (j + k) * kSlots;
        return CombTap{ring + read[c][j + k], ring + write, combGainLanes[c][j + k]};
    };
    combPairsStretch<first>(tap(0, 0), tap(1, 0), tap(0, 1), tap(1, 1), left, right, sums[0],
                            sums[1], frames);
}

template <bool first>
[[gnu::noinline]] void CombReverb::runCombsAcrossTheEnd(int j, std::int32_t write,
                                                        const std::int32_t (&read)[2][2],
                                                        const float* left, const float* right,
                                                        float (&sums)[2][kMaxFrames], int frames) {
    for (int c = 0; c < 2; ++c) {
        float* const ring = bank[c] + j * kSlots;
        runComb<first>(ring, write, read[c][0], combGain[c][j], c == 0 ? left : right, sums[c],
                       frames);
    }
    for (int c = 0; c < 2; ++c) {
        float* const ring = bank[c] + (j + 1) * kSlots;
        runComb<false>(ring, write, read[c][1], combGain[c][j + 1], c == 0 ? left : right,
                       sums[c], frames);
    }
}

void CombReverb::runPairsAnywhere(std::int32_t write, const float* left, const float* right,
                                  float (&sums)[2][kMaxFrames], int frames) {
    // Where every comb reads, and which pairs meet a ring's end inside the block.
    std::int32_t read[2][kCombs];
    std::int32_t across[kCombs] = {};
    for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < kCombs; ++j) {
            read[c][j] = (write - combDelay[c][j]) & kSlotMask;
            across[j] |= read[c][j] + frames > kSlots;
        }
    }
    const bool writeStraight = write + frames <= kSlots;
    [&]<std::size_t... pair>(std::index_sequence<pair...>) {
        (runCombPairs<pair == 0>(2 * pair, write, read,
                                 writeStraight && !(across[2 * pair] | across[2 * pair + 1]), left,
                                 right, sums, frames),
         ...);
    }(std::make_index_sequence<kCombs / 2>());
}

template <std::int32_t lap>
[[gnu::always_inline]] inline void CombReverb::runUnwrappedCombs(std::int32_t write, float* left,
                                                                 float* right, int frames) {
    float* const writes[2] = {bank[0] + write, bank[1] + write};
    const MixedSums mix = mixedSums(left, right, reverbSpread, reverbGain);
    // Comb j of bank c at frame i of the block: its echo into the sum, input plus echo back in.
    const auto combs = [&](int i, auto inL, auto inR, auto& sumL, auto& sumR) {
        [&]<std::size_t... j>(std::index_sequence<j...>) {
            const auto comb = [&](int c, int k, auto in, auto& sum) {
                float* const at = writes[c] + k * kSlots + i;
                const float* const read = at + (lap - combDelay[c][k]);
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

void CombReverb::process(float* left, float* right, int frames) {
    if (reverbGain == 0.0f || decayTime == 0.0f) return;
    if (frames < kFramesForBlocks) return processFrames(left, right, frames);
    // Every comb is at least 601 long and a block at most 256: a block never reads what it
    // writes, so each comb can take the whole block at once, straight through where neither
    // position wraps (all but once in 2048 frames). The sums still add the combs in order,
    // frame by frame.
    const std::int32_t write = (writePos + 1) & kSlotMask;
    writePos = (writePos + frames) & kSlotMask;
    // Below the shortest comb's length or from the longest's on, no comb's read meets its ring's
    // end in this block: every place follows from the write slot, and all 24 combs run in one
    // loop that mixes their sums into the channels as it goes.
    if (write + frames <= kShortestComb)
        return runUnwrappedCombs<kSlots>(write, left, right, frames);  // all read a lap behind
    if (write >= kLongestComb && write + frames <= kSlots)
        return runUnwrappedCombs<0>(write, left, right, frames);
    alignas(16) float sums[2][kMaxFrames];
    runPairsAnywhere(write, left, right, sums, frames);

    const MixedSums mix = mixedSums(left, right, reverbSpread, reverbGain);
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        mix.quad(f, Quad::load(sums[0] + f), Quad::load(sums[1] + f), Quad::loadUnaligned(left + f),
                 Quad::loadUnaligned(right + f));
    }
    for (; f < frames; ++f) mix.one(f, sums[0][f], sums[1][f], left[f], right[f]);
}

void CombReverb::processFrames(float* left, float* right, int frames) {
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
        float sumL = 0.0f;
        float sumR = 0.0f;
        // The combs unrolled, so that each one's length and place are constants; one bank
        // after the other, which keeps fewer values alive at once.
        const auto bankStep = [&](int c, float input, float& sum) {
            [&]<std::size_t... comb>(std::index_sequence<comb...>) {
                const auto step = [&](int j) {
                    float* const ring = rings[c] + j * kSlots;
                    const float echo = ring[readSlot(combDelay[c][j])] * combGain[c][j];
                    ring[write] = input + echo;
                    sum += echo;
                };
                (step(comb), ...);
            }(std::make_index_sequence<kCombs>());
        };
        bankStep(0, inL, sumL);
        bankStep(1, inR, sumR);
        left[f] = inL + (ownShare * sumL + otherShare * sumR) * reverbGain;
        right[f] = inR + (ownShare * sumR + otherShare * sumL) * reverbGain;
    }
    writePos = write;
}
