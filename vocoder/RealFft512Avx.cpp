// The transform's stages over 64 and 256 points for AVX: eight butterflies a step. This file
// alone is compiled for AVX and runs only where widestVectors() found it.
#include "modules/Oct.h"
#include "vocoder/RadixPass.h"

void forwardPassesAvx(float* re, float* im) {
    forwardPass<64, Oct>(re, im, wideTwiddles.span64);
    forwardPass<256, Oct>(re, im, wideTwiddles.span256);
}

void inversePassesAvx(float* re, float* im) {
    inversePass<256, Oct>(re, im, wideTwiddles.span256);
    inversePass<64, Oct>(re, im, wideTwiddles.span64);
}
