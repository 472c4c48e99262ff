// The comb gains from the decay time and the rate, and the combs run comb by comb over a block.
#include "effects/CombReverb.h"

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
    // writes. It goes in stretches in which no comb's read position and not the write position
    // wraps (one or two a block), each frame-major, four frames at a time.
    std::int32_t write = (writePos + 1) & kSlotMask;
    std::int32_t read[2][kCombs];
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j) read[c][j] = (write - combDelay[c][j]) & kSlotMask;
    for (int f = 0; f < frames;) {
        int n = frames - f;
        if (n > kSlots - write) n = kSlots - write;
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kCombs; ++j)
                if (n > kSlots - read[c][j]) n = kSlots - read[c][j];
        processStretch(left + f, right + f, n, write, read);
        f += n;
        write = (write + n) & kSlotMask;
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kCombs; ++j) read[c][j] = (read[c][j] + n) & kSlotMask;
    }
    writePos = (writePos + frames) & kSlotMask;
}

void CombReverb::processStretch(float* left, float* right, int frames, std::int32_t write,
                                const std::int32_t (&read)[2][kCombs]) {
    const float* from[2][kCombs];
    float* into[2][kCombs];
    Quad gains[2][kCombs];
    for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < kCombs; ++j) {
            from[c][j] = bank[c] + j * kSlots + read[c][j];
            into[c][j] = bank[c] + j * kSlots + write;
            gains[c][j] = Quad(combGain[c][j]);
        }
    }
    const Quad own(kEvenShare + reverbSpread), other(kEvenShare - reverbSpread);
    const Quad level(reverbGain), zero(0.0f);
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        const Quad inL = Quad::loadUnaligned(left + f), inR = Quad::loadUnaligned(right + f);
        // Both banks together: two independent sums, each in comb order.
        Quad sumL = zero, sumR = zero;
        for (int j = 0; j < kCombs; ++j) {
            const Quad echoL = Quad::loadUnaligned(from[0][j] + f) * gains[0][j];
            const Quad echoR = Quad::loadUnaligned(from[1][j] + f) * gains[1][j];
            (inL + echoL).storeUnaligned(into[0][j] + f);
            (inR + echoR).storeUnaligned(into[1][j] + f);
            sumL = sumL + echoL;
            sumR = sumR + echoR;
        }
        (inL + (own * sumL + other * sumR) * level).storeUnaligned(left + f);
        (inR + (own * sumR + other * sumL) * level).storeUnaligned(right + f);
    }
    const float ownShare = kEvenShare + reverbSpread, otherShare = kEvenShare - reverbSpread;
    for (; f < frames; ++f) {
        float sumL = 0.0f, sumR = 0.0f;
        for (int j = 0; j < kCombs; ++j) {
            const float echoL = from[0][j][f] * combGain[0][j];
            const float echoR = from[1][j][f] * combGain[1][j];
            into[0][j][f] = left[f] + echoL;
            into[1][j][f] = right[f] + echoR;
            sumL += echoL;
            sumR += echoR;
        }
        left[f] += (ownShare * sumL + otherShare * sumR) * reverbGain;
        right[f] += (ownShare * sumR + otherShare * sumL) * reverbGain;
    }
}
