// The comb gains from the decay time and the rate, and the combs run comb by comb over a block.
#include "effects/CombReverb.h"

#include <algorithm>
#include <cmath>

#include "modules/Quad.h"

namespace {

constexpr float kLevelScale = 0.2f;
constexpr float kSpreadScale = 0.5f;  // separation 1: all of each bank on its own side
constexpr double kDecaySpanSeconds = 3.9;
constexpr double kShortestDecaySeconds = 0.1;
constexpr double kDecayExponent = -3.0;  // -60 dB is 10^-3 in amplitude

}  // namespace

CombReverb::CombReverb(float* storage) : bank{storage, storage + kBankFloats} {}

void CombReverb::update(double sampleRate, float time, float level, float stereo) {
    reverbGain = level * kLevelScale;
    reverbSpread = stereo * kSpreadScale;
    const double decaySeconds = kDecaySpanSeconds * time + kShortestDecaySeconds;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j)
            combGain[c][j] = static_cast<float>(
                std::pow(10.0, (kDecayExponent * combDelay[c][j] / sampleRate) / decaySeconds));
}

void CombReverb::process(float* left, float* right, int frames, float time) {
    if (reverbGain == 0.0f || time == 0.0f) return;
    // Every comb is at least 601 long and a block at most 256: a block never reads what it
    // writes, so each comb can take the whole block at once. The sums still add the combs in
    // order, frame by frame.
    alignas(16) float sums[2][kMaxFrames];
    float* const channels[2] = {left, right};
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j)
            runComb(bank[c] + j * kSlots, combDelay[c][j], combGain[c][j], channels[c], sums[c],
                    frames, j == 0);
    writePos = (writePos + frames) & kSlotMask;

    const Quad own(kEvenShare + reverbSpread), other(kEvenShare - reverbSpread);
    const Quad level(reverbGain);
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        const Quad sumL = Quad::load(sums[0] + f), sumR = Quad::load(sums[1] + f);
        (Quad::loadUnaligned(left + f) + (own * sumL + other * sumR) * level)
            .storeUnaligned(left + f);
        (Quad::loadUnaligned(right + f) + (own * sumR + other * sumL) * level)
            .storeUnaligned(right + f);
    }
    const float ownShare = kEvenShare + reverbSpread, otherShare = kEvenShare - reverbSpread;
    for (; f < frames; ++f) {
        left[f] += (ownShare * sums[0][f] + otherShare * sums[1][f]) * reverbGain;
        right[f] += (ownShare * sums[1][f] + otherShare * sums[0][f]) * reverbGain;
    }
}

void CombReverb::runComb(float* ring, std::int32_t delay, float gain, const float* input,
                         float* sums, int frames, bool first) const {
    std::int32_t write = (writePos + 1) & kSlotMask;
    std::int32_t read = (write - delay) & kSlotMask;
    const Quad gains(gain), zero(0.0f);
    for (int f = 0; f < frames;) {
        // A stretch in which neither the read nor the write position wraps.
        const int n = std::min({frames - f, kSlots - write, kSlots - read});
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const Quad echo = Quad::loadUnaligned(ring + read + i) * gains;
            (Quad::loadUnaligned(input + f + i) + echo).storeUnaligned(ring + write + i);
            const Quad sum = first ? zero : Quad::loadUnaligned(sums + f + i);
            (sum + echo).storeUnaligned(sums + f + i);
        }
        for (; i < n; ++i) {
            const float echo = ring[read + i] * gain;
            ring[write + i] = input[f + i] + echo;
            sums[f + i] = (first ? 0.0f : sums[f + i]) + echo;
        }
        f += n;
        write = (write + n) & kSlotMask;
        read = (read + n) & kSlotMask;
    }
}
