// The scalar twin of the voice loops: the same templates on one lane.
#include "bench/kernels/ScalarVoiceLoops.h"

#include "bench/kernels/ScalarLane.h"

void renderShapedScalar(OscillatorVoices& voices, const ShapeConstants& shape, float amplitude,
                        VoiceBuffer& out, int frames) {
    renderShapedVoices<ScalarLane>(voices, shape, amplitude, out, frames);
}

void runLadderScalar(FilterVoices& voices, bool bandPass, const VoiceBuffer& in, VoiceBuffer& out,
                     int frames) {
    runLadderVoices<ScalarLane>(voices, bandPass, in, out, frames);
}
