// The AVX builds of the voice loops. This file alone is compiled for AVX and runs only where
// widestVectors() found it; it defines nothing but these, so no function built for AVX can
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

void mixAllVoicesAvx(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                     const float (&gains)[3], VoiceBuffer& out, int frames) {
    mixVoices<Oct>(a, b, c, gains, out, 0, frames);
}

void rampAllVoicesAvx(const VoiceBuffer& in, const float* gain, const float* step, VoiceBuffer& out,
                      int frames) {
    rampVoices<Oct>(in, gain, step, out, frames);
}

void mixRampAllVoicesAvx(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                         const float (&gains)[3], const float* gain, const float* step,
                         VoiceBuffer& out, int frames) {
    mixRampVoices<Oct>(a, b, c, gains, gain, step, out, frames);
}
