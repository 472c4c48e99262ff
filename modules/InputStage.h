// The start of the chain: the host's two input channels of a sub-block, as the modules read them.
#pragma once

#include "modules/Buffers.h"

class InputStage {
public:
    // Frames 0..n-1 (1..256) of the host's channels into buffer, interleaved. A non-finite sample,
    // one so large that the vocoder's transform overflows, or a denormal enters as silence.
    void run(int n, const float* left, const float* right);

    StereoBuffer buffer;  // the patch binds the vocoder's modulator to it
};
