// The AVX builds of the voice loops. This file alone is compiled for AVX and runs only where
// widestVectors() found it; it defines nothing but these two, so no function built for AVX can
// stand in for one of the other files.
#include "modules/Oct.h"
#include "modules/VoiceKernels.h"

void renderShapedAvx(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                     VoiceBuffer& out, int frames) {
    renderShapedVoices<Oct>(voices, shape, amplitude, out, frames);
}

void runLadderAvx(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                  int frames) {
    runLadderVoices<Oct>(voices, bandPass, in, out, frames);
}
