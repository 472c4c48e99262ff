// The SSE2 builds of the voice loops, and the choice of the widest.
#include "modules/VoiceKernels.h"

#include "modules/Quad.h"

VectorWidth widestVectors() {
#if MARLUNE_AVX_KERNELS
    // The compiler's check covers the system too: AVX registers saved on a task switch.
    static const VectorWidth widest =
        __builtin_cpu_supports("avx") ? VectorWidth::Avx : VectorWidth::Sse2;
    return widest;
#else
    return VectorWidth::Sse2;
#endif
}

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
