// The oscillator mixer: in1 0.4 level1 + in2 0.4 level2 + in3 level3 per voice.
#include "modules/MoMix.h"

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Quad.h"
#include "modules/VoiceKernels.h"

namespace {
// The first two oscillators are scaled by 0.4, the third is not: at equal levels it is 2.5 times
// as loud as each of the others.
constexpr float kOscillatorScale = 0.4f;
}  // namespace

MoMix::MoMix(ModuleOwner* synth) {
    for (BufferInput* input : {&in1, &in2, &in3}) input->bind(nullptr);
    for (ScalarInput* input : {&level1, &level2, &level3}) input->bind(nullptr);
    groupActive = synth->activeGroups();
    synth->rack().addModule(this);
}

void MoMix::process(std::int32_t frames, bool) {
    const float gains[3] = {level1() * kOscillatorScale, level2() * kOscillatorScale, level3()};
    const VoiceBuffer& a = in1.buffer();
    const VoiceBuffer& b = in2.buffer();
    const VoiceBuffer& c = in3.buffer();
    if (groupActive[0] && groupActive[1])
        return loops.mixAllVoices(a, b, c, gains, out, frames);

    // A half whose four voices are idle is silent.
    for (int h = 0; h < 2; ++h) {
        const int lane = 4 * h;
        if (groupActive[h]) {
            mixVoices<Quad>(a, b, c, gains, out, lane, frames);
        } else {
            const Quad silence(0.0f);
            for (int f = 0; f < frames; ++f) silence.store(out.frame(f) + lane);
        }
    }
}
