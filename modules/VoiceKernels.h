// The voice chain's heaviest per-sample loops on the widest vectors the processor runs: two Quads
// per frame everywhere (SSE2, the floor), one Oct per frame where AVX is there.
#pragma once

#include "modules/Buffers.h"
#include "modules/FilterKernel.h"
#include "modules/FoldShape.h"
#include "modules/OscillatorKernel.h"
#include "modules/VectorWidth.h"


void renderShaped(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                  VoiceBuffer& out, int frames, VectorWidth width = widestVectors());
void runLadder(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
               int frames, VectorWidth width = widestVectors());

// The AVX builds of the loops, in a file of their own compiled for AVX.
void renderShapedAvx(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                     VoiceBuffer& out, int frames);
void runLadderAvx(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                  int frames);
