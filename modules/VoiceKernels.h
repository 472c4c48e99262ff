// The voice chain's heaviest per-sample loops on the widest vectors the processor runs: two Quads
// per frame everywhere (SSE2, the floor), one Oct per frame where AVX is there.
#pragma once

#include "modules/Buffers.h"
#include "modules/FilterKernel.h"
#include "modules/FoldShape.h"
#include "modules/MixKernel.h"
#include "modules/OscillatorKernel.h"
#include "modules/VectorWidth.h"

void renderShaped(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                  VoiceBuffer& out, int frames, VectorWidth width = widestVectors());
void runLadder(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
               int frames, VectorWidth width = widestVectors());

// All eight voices of the mixer (the half-voice case stays with the mixer) and of the amplifier.
void mixAllVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                  const float (&gains)[3], VoiceBuffer& out, int frames,
                  VectorWidth width = widestVectors());
void rampAllVoices(const VoiceBuffer& in, const float* gain, const float* step, VoiceBuffer& out,
                   int frames, VectorWidth width = widestVectors());
// The two in one pass, the mix never stored: the bits of mixAllVoices then rampAllVoices.
void mixRampAllVoices(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                      const float (&gains)[3], const float* gain, const float* step,
                      VoiceBuffer& out, int frames, VectorWidth width = widestVectors());

// The five loops of one width, for modules that take them once and call them straight.
struct VoiceLoops {
    void (*renderShaped)(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                         VoiceBuffer& out, int frames);
    void (*runLadder)(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                      int frames);
    void (*mixAllVoices)(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                         const float (&gains)[3], VoiceBuffer& out, int frames);
    void (*rampAllVoices)(const VoiceBuffer& in, const float* gain, const float* step,
                          VoiceBuffer& out, int frames);
    void (*mixRampAllVoices)(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                             const float (&gains)[3], const float* gain, const float* step,
                             VoiceBuffer& out, int frames);
};
const VoiceLoops& voiceLoops(VectorWidth width = widestVectors());

// The AVX builds of the loops, in a file of their own compiled for AVX.
void renderShapedAvx(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                     VoiceBuffer& out, int frames);
void runLadderAvx(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                  int frames);
void mixAllVoicesAvx(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                     const float (&gains)[3], VoiceBuffer& out, int frames);
void rampAllVoicesAvx(const VoiceBuffer& in, const float* gain, const float* step, VoiceBuffer& out,
                      int frames);
void mixRampAllVoicesAvx(const VoiceBuffer& a, const VoiceBuffer& b, const VoiceBuffer& c,
                         const float (&gains)[3], const float* gain, const float* step,
                         VoiceBuffer& out, int frames);
