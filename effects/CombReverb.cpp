// The comb gains from the decay time and the rate.
#include "effects/CombReverb.h"

#include <cmath>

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
