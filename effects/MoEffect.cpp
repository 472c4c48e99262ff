// Delay, chorus and comb reverb, one frame at a time in that order.
#include "effects/MoEffect.h"

#include <cmath>

#include "engine/SynthCore.h"
#include "modules/NumericHelpers.h"

namespace {

constexpr std::size_t kCombFloats = MoEffect::kCombSlots * MoEffect::kCombs;
constexpr std::size_t kChannelFloats = MoEffect::kDelaySamples + MoEffect::kChorusSamples;
constexpr std::int32_t kChorusCentreSamples = 1500;
constexpr float kChorusSweepSamples = 100.0f;  // each tap moves +-100 around the centre

}  // namespace

MoEffect::MoEffect(SynthCore* engine)
    : owner(engine), storage(std::make_unique<float[]>(2 * kCombFloats + 2 * kChannelFloats)) {
    owner->rack().addModule(this);
    float* block = storage.get();
    for (int c = 0; c < 2; ++c) combLine[c] = block + c * kCombFloats;
    for (int c = 0; c < 2; ++c) {
        delayLine[c] = block + 2 * kCombFloats + c * kChannelFloats;
        chorusLine[c] = delayLine[c] + kDelaySamples;
    }
    update();
}

void MoEffect::paramChanged(std::int32_t, float) { update(); }

void MoEffect::update() {
    reverbGain = reverbLevel() * 0.2f;
    reverbSpread = reverbStereo() * 0.5f;
    const double fs = sampleRate;
    const double decaySeconds = 3.9 * reverbTime() + 0.1;  // to -60 dB: 0.1 .. 4.0 s
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j)
            combGain[c][j] =
                static_cast<float>(std::pow(10.0, (-3.0 * combDelay[c][j] / fs) / decaySeconds));
}

void MoEffect::process(std::int32_t frames, bool controlTick) {
    if (controlTick) {
        const float k = chorusRate() * 1e-7f;  // about sqrt(k) rad per sample: 2.2 Hz at most
        if (k != lfoK) {  // a new rate restarts the oscillator at its peak
            lfoK = k;
            lfoX = 1.0f;
            lfoV = 0.0f;
        }
    }
    // The product in single precision, truncated. Through 64 bits and masked, because a very
    // slow host tempo can make it 2^31 or more; masking keeps the length modulo the line.
    const float wholeNote = static_cast<float>(owner->getSamplesPerWholeNote());
    const std::int32_t delaySamples = static_cast<std::int32_t>(
        static_cast<std::int64_t>(wholeNote * noteFractions[truncScale(delayTime(), 9)]) &
        kDelayMask);
    const float delayGain = delayLevel();
    const float feedback = delayFeedback() * 0.9f;
    const float chorusGain = chorusLevel();
    const bool reverbOn = reverbGain != 0.0f && reverbTime() != 0.0f;

    const StereoBuffer& source = in.buffer();
    float* const delayL = delayLine[0];
    float* const delayR = delayLine[1];
    float* const chorusL = chorusLine[0];
    float* const chorusR = chorusLine[1];
    float* const combL = combLine[0];
    float* const combR = combLine[1];
    float gains[2][kCombs];
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < kCombs; ++j) gains[c][j] = combGain[c][j];
    const float reverbLevelGain = reverbGain;
    const float ownShare = 0.5f + reverbSpread;
    const float otherShare = 0.5f - reverbSpread;
    float x = lfoX;
    float v = lfoV;
    const float k = lfoK;
    std::int32_t dPos = delayPos;
    std::int32_t cPos = chorusPos;
    std::int32_t rPos = reverbPos;

    for (int f = 0; f < frames; ++f) {
        const float inL = source.left(f);
        const float inR = source.right(f);

        x = clip1(x + v);
        v = v - x * k;

        dPos = (dPos + 1) & kDelayMask;
        cPos = (cPos + 1) & kChorusMask;

        const std::int32_t r = (dPos - delaySamples) & kDelayMask;
        const float dL = delayL[r];
        const float dR = delayR[r];
        delayL[dPos] = dL * feedback + inL + 1e-12f;  // keeps the recirculation off denormals
        delayR[dPos] = dR * feedback + inR + 1e-12f;
        const float yL = dL * delayGain + inL;
        const float yR = dR * delayGain + inR;

        // Taps 1500 - m and 1500 + m samples back: the two sides sweep in opposite directions.
        // For negative m, mi is truncated toward zero and the same formula extrapolates.
        chorusL[cPos] = yL;
        chorusR[cPos] = yR;
        const float m = x * kChorusSweepSamples;
        const std::int32_t mi = static_cast<std::int32_t>(m);
        const float fr = m - static_cast<float>(mi);
        const std::int32_t a = (cPos + mi - kChorusCentreSamples) & kChorusMask;
        const float cL = chorusL[a] + (chorusL[(a + 1) & kChorusMask] - chorusL[a]) * fr;
        const std::int32_t b = (cPos - kChorusCentreSamples - mi) & kChorusMask;
        const float cR = chorusR[b] + (chorusR[(b - 1) & kChorusMask] - chorusR[b]) * fr;
        float oL = cL * chorusGain + yL;
        float oR = cR * chorusGain + yR;

        if (reverbOn) {
            // Both banks in one pass: two independent sums, each still in comb order.
            rPos = (rPos + 1) & kCombMask;
            float* const slotL = combL + rPos * kCombs;
            float* const slotR = combR + rPos * kCombs;
            float sumL = 0.0f;
            float sumR = 0.0f;
            for (int j = 0; j < kCombs; ++j) {
                const std::int32_t readL = ((rPos - combDelay[0][j]) & kCombMask) * kCombs + j;
                const std::int32_t readR = ((rPos - combDelay[1][j]) & kCombMask) * kCombs + j;
                const float echoL = combL[readL] * gains[0][j];
                const float echoR = combR[readR] * gains[1][j];
                slotL[j] = oL + echoL;
                slotR[j] = oR + echoR;
                sumL += echoL;
                sumR += echoR;
            }
            oL += (ownShare * sumL + otherShare * sumR) * reverbLevelGain;
            oR += (ownShare * sumR + otherShare * sumL) * reverbLevelGain;
        }

        out.left(f) = oL;
        out.right(f) = oR;
    }

    lfoX = x;
    lfoV = v;
    delayPos = dPos;
    chorusPos = cPos;
    reverbPos = rPos;
}
