// The oscillator mixer: in1 0.4 level1 + in2 0.4 level2 + in3 level3 per voice.
#include "modules/MoMix.h"

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Quad.h"
#include "modules/VoiceKernels.h"

MoMix::MoMix(ModuleOwner* synth) {
    for (BufferInput* input : {&in1, &in2, &in3}) input->bind(nullptr);
    for (ScalarInput* input : {&level1, &level2, &level3}) input->bind(nullptr);
    // Only the pointer is kept, so each call of process sees the flags as they are then.
    groupActive = synth->activeGroups();
    synth->rack().addModule(this);
}

// The gains are read once per call and hold for all its frames.
void MoMix::process(std::int32_t frames, bool) {
    float gains[3];
    // The local array hides the method of the same name, hence this->.
    this->gains(gains);
    const VoiceBuffer& a = in1.buffer();
    const VoiceBuffer& b = in2.buffer();
    const VoiceBuffer& c = in3.buffer();
    if (allVoicesSound())
        return loops.mixAllVoices(a, b, c, gains, out, frames);

    // A half whose four voices are idle is silent.
    for (int h = 0; h < 2; ++h) {
        const int lane = 4 * h;
        // Voice 5 sounding alone still has lanes 4 to 7 mixed.
        if (groupActive[h]) {
            mixVoices<Quad>(a, b, c, gains, out, lane, frames);
        } else {
            // The zeros have to be written, since out keeps its samples from one call to the next.
            const Quad silence(0.0f);
            for (int f = 0; f < frames; ++f) silence.store(out.frame(f) + lane);
        }
    }
}
