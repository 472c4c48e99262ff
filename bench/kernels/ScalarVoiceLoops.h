// The voice loops built one voice at a time, with the compiler's vectorizer off for them: the
// scalar twin the vector loops are measured against.
#pragma once

#include "modules/FilterKernel.h"
#include "modules/OscillatorKernel.h"

void renderShapedScalar(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                        VoiceBuffer& out, int frames);
void runLadderScalar(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                     int frames);
