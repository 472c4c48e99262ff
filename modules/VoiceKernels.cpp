// The SSE2 builds of the voice loops, and the way to the AVX ones.
#include "modules/VoiceKernels.h"

#include "modules/Quad.h"

namespace {

// Quad's loops serve as they are, but for the mixer's, which takes one half at a time.
void mixAllVoicesSse2(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                      const float (&gains)[3], VoiceBuffer& out, int frames) {
    // Each pass runs all the frames for four voices: first = 0 does voices 0-3, then first = 4
    // does 4-7. Lanes never mix, so neither pass needs the other's result.
    for (int first = 0; first < kVoices; first += 4)
        mixVoices<Quad>(a, b, c, gains, out, first, frames);
}

// Filled by position, in VoiceLoops' member order; the five signatures all differ, so a swapped
// pair does not compile.
constexpr VoiceLoops kSse2Loops{renderShapedVoices<Quad>, runLadderVoices<Quad>, mixAllVoicesSse2,
                                rampVoices<Quad>, mixRampVoices<Quad>};
#if MARLUNE_AVX_KERNELS
// Named functions, not Oct templates: instantiating those here would build AVX code outside the
// one file compiled for it.
constexpr VoiceLoops kAvxLoops{renderShapedAvx, runLadderAvx, mixAllVoicesAvx, rampAllVoicesAvx,
                               mixRampAllVoicesAvx};
#endif

}  // namespace

// The table is a constant that lives as long as the program, so a module may keep the reference.
const VoiceLoops& voiceLoops(VectorWidth width) {
#if MARLUNE_AVX_KERNELS
    // The processor is not checked here: a caller passing Avx itself must know that
    // widestVectors() allows it.
    if (width == VectorWidth::Avx) return kAvxLoops;
#endif
    (void)width;
    return kSse2Loops;
}

void renderShaped(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                  VoiceBuffer& out, int frames, VectorWidth width) {
    voiceLoops(width).renderShaped(voices, shape, amplitude, out, frames);
}

void runLadder(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
               int frames, VectorWidth width) {
    voiceLoops(width).runLadder(voices, bandPass, in, out, frames);
}

void mixAllVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                  const float (&gains)[3], VoiceBuffer& out, int frames, VectorWidth width) {
    voiceLoops(width).mixAllVoices(a, b, c, gains, out, frames);
}

// gain and step are read-only here, so the caller carries the ramp on to its next block.
void rampAllVoices(const VoiceBuffer& in, const float* gain, const float* step, VoiceBuffer& out,
                   int frames, VectorWidth width) {
    voiceLoops(width).rampAllVoices(in, gain, step, out, frames);
}

void mixRampAllVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                      const float (&gains)[3], const float* gain, const float* step,
                      VoiceBuffer& out, int frames, VectorWidth width) {
    voiceLoops(width).mixRampAllVoices(a, b, c, gains, gain, step, out, frames);
}
