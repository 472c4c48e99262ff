// Full scale is 1.0: a sine of amplitude 1 peaks at 0 dBFS with an RMS of -3.01 dBFS.
#include "host/LevelMeter.h"

#include <cmath>
#include <limits>

namespace {

// Keeps a running peak and sum of squares across calls to add, so both levels can be read at any
// point; zero amplitude maps to minus infinity.
double decibels(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude)
                           : -std::numeric_limits<double>::infinity();
}

}  // namespace

void LevelMeter::add(const float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        if (magnitude > peak) peak = magnitude;
        sumOfSquares += static_cast<double>(samples[i]) * samples[i];
    }
    samplesMeasured += static_cast<std::uint64_t>(count);
}

double LevelMeter::peakDbfs() const { return decibels(peak); }

double LevelMeter::rmsDbfs() const {
    // With nothing measured the mean would be 0/0, so the level of silence is given instead.
    return samplesMeasured
               ? decibels(std::sqrt(sumOfSquares / static_cast<double>(samplesMeasured)))
               : decibels(0.0);
}
