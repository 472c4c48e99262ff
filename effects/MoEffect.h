// The last module of the chain: tempo-synced feedback delay, opposite-swept stereo chorus and
// two banks of twelve feedback combs.
#pragma once

#include <cstdint>
#include <memory>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class SynthCore;

class MoEffect final : public Module {
public:
    static constexpr int kCombs = 12;
    static constexpr int kCombSlots = 2048;
    static constexpr std::int32_t kCombMask = kCombSlots - 1;
    static constexpr int kDelaySamples = 1 << 20;
    static constexpr std::int32_t kDelayMask = kDelaySamples - 1;
    static constexpr int kChorusSamples = 4096;
    static constexpr std::int32_t kChorusMask = kChorusSamples - 1;

    // Comb lengths in samples, the same at every rate; left bank, then right.
    static constexpr std::int32_t combDelay[2][kCombs] = {
        {601, 647, 701, 757, 797, 857, 907, 957, 997, 1049, 1103, 1151},
        {613, 653, 691, 751, 809, 853, 911, 953, 1009, 1051, 1109, 1153},
    };
    // Delay note values as fractions of a whole note, selected by trunc(9 * "DlyTime").
    static constexpr float noteFractions[10] = {1.0f / 32, 1.0f / 24, 1.0f / 16, 1.0f / 12,
                                                1.0f / 8,  1.0f / 6,  1.0f / 4,  1.0f / 3,
                                                1.0f / 2,  1.0f};

    // Allocates and zeroes all storage (about 8.6 MB) and registers with the owner's rack.
    explicit MoEffect(SynthCore* owner);
    ~MoEffect() = default;

    void paramChanged(std::int32_t index, float value) override;
    void process(std::int32_t frames, bool controlTick) override;

    StereoInput in;
    ScalarInput chorusRate;
    ScalarInput chorusLevel;
    ScalarInput delayTime;
    ScalarInput delayFeedback;
    ScalarInput delayLevel;
    ScalarInput reverbTime;
    ScalarInput reverbLevel;
    ScalarInput reverbStereo;

    StereoBuffer out;

private:
    // Comb gains, reverb level and spread from the inputs and the current sample rate.
    void update();

    SynthCore* owner;
    std::int32_t reverbPos = 0;
    float combGain[2][kCombs] = {};
    // One zeroed block holding, in this order, both comb banks, then the left delay and chorus
    // lines, then the right ones; the pointers below index into it.
    std::unique_ptr<float[]> storage;
    float* combLine[2];  // slot s of comb j is element s * 12 + j
    float* delayLine[2];
    float* chorusLine[2];
    std::int32_t delayPos = 0;
    std::int32_t chorusPos = 0;
    float lfoX = 1.0f;  // chorus oscillator, starting at its peak
    float lfoV = 0.0f;
    float lfoK = 2e-8f;
    float reverbGain = 0.0f;
    float reverbSpread = 0.0f;
};
