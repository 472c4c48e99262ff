// The SSE2 builds of the voice loops, and the way to the AVX ones.
#include "modules/VoiceKernels.h"

#include "modules/Quad.h"

// Each function here runs one loop template on the vectors that width selects: eight lanes at a
// time through the AVX build, otherwise four through Quad. Without MARLUNE_AVX_KERNELS the AVX
// branches are not compiled, so either width ends up on Quad.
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

void mixAllVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                  const float (&gains)[3], VoiceBuffer& out, int frames, VectorWidth width) {
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) return mixAllVoicesAvx(a, b, c, gains, out, frames);
#endif
    (void)width;
    // mixVoices covers one vector's lanes starting at voice first, so Quad takes two passes, at 0
    // and 4, where the AVX build needs a single call at 0.
    for (int first = 0; first < kVoices; first += 4)
        mixVoices<Quad>(a, b, c, gains, out, first, frames);
}

void rampAllVoices(const VoiceBuffer& in, const float* gain, const float* step, VoiceBuffer& out,
                   int frames, VectorWidth width) {
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) return rampAllVoicesAvx(in, gain, step, out, frames);
#endif
    (void)width;
    // No first-voice argument here: one call covers all eight voices.
    rampVoices<Quad>(in, gain, step, out, frames);
}
