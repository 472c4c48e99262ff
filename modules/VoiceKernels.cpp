// The SSE2 builds of the voice loops, and the way to the AVX ones.
#include "modules/VoiceKernels.h"

#include "modules/Quad.h"

void renderShaped(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                  VoiceBuffer& out, int frames, VectorWidth width) {
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) return renderShapedAvx(voices, shape, amplitude, out, frames);
#endif
    (void)width;
    renderShapedVoices<Quad>(voices, shape, amplitude, out, frames);
}

void runLadder(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
               int frames, VectorWidth width) {
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) return runLadderAvx(voices, bandPass, in, out, frames);
#endif
    (void)width;
    runLadderVoices<Quad>(voices, bandPass, in, out, frames);
}
