// The comb gains from the decay time and the rate, and the combs run comb by comb over a block.
#include "effects/CombReverb.h"

#include <cmath>

#include "modules/Buffers.h"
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

// The same comb of both banks together, where neither wraps: one loop for the two.
template <bool first>
[[gnu::always_inline]] inline void combPairStretch(const float* readL, const float* readR,
                                                   float* writeL, float* writeR,
                                                   const float* inputL, const float* inputR,
                                                   float* sumsL, float* sumsR, int n, float gainL,
                                                   float gainR) {
    const Quad gainsL(gainL), gainsR(gainR), zero(0.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Quad echoL = Quad::loadUnaligned(readL + i) * gainsL;
        const Quad echoR = Quad::loadUnaligned(readR + i) * gainsR;
        (Quad::loadUnaligned(inputL + i) + echoL).storeUnaligned(writeL + i);
        (Quad::loadUnaligned(inputR + i) + echoR).storeUnaligned(writeR + i);
        (first ? zero + echoL : Quad::load(sumsL + i) + echoL).store(sumsL + i);
        (first ? zero + echoR : Quad::load(sumsR + i) + echoR).store(sumsR + i);
    }
    for (; i < n; ++i) {
        const float echoL = readL[i] * gainL;
        const float echoR = readR[i] * gainR;
        writeL[i] = inputL[i] + echoL;
        writeR[i] = inputR[i] + echoR;
        sumsL[i] = (first ? 0.0f : sumsL[i]) + echoL;
        sumsR[i] = (first ? 0.0f : sumsR[i]) + echoR;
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

void CombReverb::process(float* left, float* right, int frames) {
    if (reverbGain == 0.0f || decayTime == 0.0f) return;
    if (frames < kFramesForBlocks) return processFrames(left, right, frames);
    // Every comb is at least 601 long and a block at most 256: a block never reads what it
    // writes, so each comb can take the whole block at once, straight through where neither
    // position wraps (all but once in 2048 frames). The sums still add the combs in order,
    // frame by frame.
    alignas(16) float sums[2][kMaxFrames];
    const std::int32_t write = (writePos + 1) & kSlotMask;
    const bool writeStraight = write + frames <= kSlots;
    for (int j = 0; j < kCombs; ++j) {
        float* const ringL = bank[0] + j * kSlots;
        float* const ringR = bank[1] + j * kSlots;
        const std::int32_t readL = (write - combDelay[0][j]) & kSlotMask;
        const std::int32_t readR = (write - combDelay[1][j]) & kSlotMask;
        const float gainL = combGain[0][j], gainR = combGain[1][j];
        if (writeStraight && readL + frames <= kSlots && readR + frames <= kSlots) {
            if (j == 0)
                combPairStretch<true>(ringL + readL, ringR + readR, ringL + write, ringR + write,
                                      left, right, sums[0], sums[1], frames, gainL, gainR);
            else
                combPairStretch<false>(ringL + readL, ringR + readR, ringL + write, ringR + write,
                                       left, right, sums[0], sums[1], frames, gainL, gainR);
        } else if (j == 0) {
            runComb<true>(ringL, write, readL, gainL, left, sums[0], frames);
            runComb<true>(ringR, write, readR, gainR, right, sums[1], frames);
        } else {
            runComb<false>(ringL, write, readL, gainL, left, sums[0], frames);
            runComb<false>(ringR, write, readR, gainR, right, sums[1], frames);
        }
    }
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

void CombReverb::processFrames(float* left, float* right, int frames) {
    const float ownShare = kEvenShare + reverbSpread, otherShare = kEvenShare - reverbSpread;
    for (int f = 0; f < frames; ++f) {
        writePos = (writePos + 1) & kSlotMask;
        float sumL = 0.0f;
        float sumR = 0.0f;
        for (int j = 0; j < kCombs; ++j) {
            float* const ringL = bank[0] + j * kSlots;
            float* const ringR = bank[1] + j * kSlots;
            const float echoL = ringL[(writePos - combDelay[0][j]) & kSlotMask] * combGain[0][j];
            const float echoR = ringR[(writePos - combDelay[1][j]) & kSlotMask] * combGain[1][j];
            ringL[writePos] = left[f] + echoL;
            ringR[writePos] = right[f] + echoR;
            sumL += echoL;
            sumR += echoR;
        }
        left[f] += (ownShare * sumL + otherShare * sumR) * reverbGain;
        right[f] += (ownShare * sumR + otherShare * sumL) * reverbGain;
    }
}
