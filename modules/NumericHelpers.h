// Numeric helpers shared by the modules: table-driven powers, pitch to frequency, switch
// indices and the clipping curves.
#pragma once

#include <cmath>
#include <cstdint>

// Fills the power tables behind fastPow2, fastExp and fastPow10 (once per process).
void buildPowerTables();

// B^x for 0 <= x < 256, from an integer-power table and a 1025-entry fraction table. Any other
// argument is held at the nearer end, NaN at 0: 1 below the range, B^255.99998 (infinite in
// single precision) above it.
float fastPow2(float x);
float fastExp(float x);
float fastPow10(float x);

// Frequency in Hz of a pitch value: p = 0 is 8 Hz, p = 1 is 8192 Hz (1.0 spans 120 semitones).
inline float noteFrequency(float p) { return fastPow2(10.0f * p + 3.0f); }

// trunc(x * n) toward zero, the product in single precision: a switch value to an index.
inline std::int32_t truncScale(float x, std::int32_t n) {
    return static_cast<std::int32_t>(x * static_cast<float>(n));
}

inline float clamp(float x, float lo, float hi) { return x >= hi ? hi : (x <= lo ? lo : x); }

inline float clip1(float x) { return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x); }

// x - 0.15 x^3 up to |x| = 1.5, where it reaches 0.99375, then hard at +-1.
inline float softClip(float x) {
    if (x > 1.5f) return 1.0f;
    if (x < -1.5f) return -1.0f;
    return x - 0.15f * (x * x * x);
}
