// What the host feeds into the plug-in's inputs during the soak: a voice-like signal, full-scale
// squares and noise, long silences, and bursts of NaN, infinities, denormal dust, signals past
// full scale and finite values as large as a float holds (an upstream filter blowing up).
#pragma once

#include <cstdint>

#include "tests/soak/SoakRandom.h"

class ModulatorSource {
public:
    enum Kind : int {
        Voice,
        Square,
        Noise,
        Silence,
        NotANumber,
        Infinity,
        Denormal,
        Spiked,
        Hot,
        Huge,
        kKinds
    };

    explicit ModulatorSource(std::uint64_t seed) : random(seed) {}

    // The next frames samples of both channels; forcedSilence plays exact zeros without moving
    // the segment plan.
    void fill(float* left, float* right, int frames, double sampleRate, bool forcedSilence);

    // How many frames of each kind were played, for the summary.
    std::int64_t framesOf(Kind which) const { return played[which]; }
    static const char* name(Kind kind);

private:
    void startSegment(double sampleRate);
    float voiceSample(double sampleRate);

    SoakRandom random;
    Kind kind = Silence;
    std::int64_t remaining = 0;
    std::int64_t played[kKinds] = {};
    // segment settings
    double frequency = 100.0;
    double phase = 0.0;
    bool opposite = false;  // right channel inverted: the modulator's mean is silence
    int channelMask = 3;    // which channels carry a burst
    float burstValue = 0.0f;
    double gain = 1.0;
    bool alternate = false;
    // voice state
    double vowelPhase = 0.0;
    double vowelRate = 3.0;
    double formant[3] = {700.0, 1200.0, 2600.0};
    float lowpass = 0.0f;
};
