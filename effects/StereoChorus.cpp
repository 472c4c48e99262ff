// The chorus oscillator's rate.
#include "effects/StereoChorus.h"

StereoChorus::StereoChorus(float* left, float* right) : line{left, right} {}

void StereoChorus::setRate(float rate) {
    const float k = rate * kRateScale;
    // Without this test every control tick would restart the sweep, even at a steady rate.
    if (k != lfoK) {
        lfoK = k;
        lfoX = 1.0f;
        lfoV = 0.0f;
    }
}
