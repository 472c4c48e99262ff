// The chorus oscillator's rate, and the frames of a block one by one.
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

void StereoChorus::process(float* left, float* right, int frames) {
    Block block{line[0], line[1], writePos, lfoX, lfoV, lfoK, level};
    for (int f = 0; f < frames; ++f) block.process(left[f], right[f]);
    writePos = block.pos;
    lfoX = block.x;
    lfoV = block.v;
}
