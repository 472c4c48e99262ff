// Peak and RMS level of everything written, over all channels, in dBFS.
#pragma once

#include <cstdint>

class LevelMeter {
public:
    void add(const float* samples, int count);

    // Minus infinity for silence or nothing measured.
    double peakDbfs() const;
    double rmsDbfs() const;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    std::uint64_t samplesMeasured = 0;
};
