// The end of the chain: volume, pan and soft clip from the last module's output to the host.
#pragma once

#include "modules/SignalInput.h"

class OutputStage {
public:
    // Frames 0..n-1 (1..256) of output into the host's channels, overwriting them: each side
    // times volume * 2 and its share of pan, then soft-clipped.
    void run(int n, float* left, float* right) const;

    StereoInput output;  // the patch binds the effects' output
    // Gain and balance: the engine binds its "Volume" and "Pan".
    ScalarInput volume;
    ScalarInput pan;
};
