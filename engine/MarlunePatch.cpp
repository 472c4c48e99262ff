// The instrument's sub-block: its modules called directly, no table between them, in the order
// createModules registers them with the rack, but for the mixer, which goes into the amplifier's
// pass after the envelope (neither reads the other).
#include "engine/Marlune.h"

void Marlune::runPatch(int n, const float* in0, const float* in1, float* out0, float* out1,
                       bool controlTick) {
    moduleRack->run(n, in0, in1, out0, out1, controlTick, [this](int frames, bool tick) {
        // Straight through the three, no loop between them.
#pragma GCC unroll 3
        for (auto& oscillator : oscillators) oscillator->process(frames, tick);
        envelope->process(frames, tick);
        amplifier->processMixed(frames, *mixer);
        filter->process(frames, tick);
        voiceSum->process(frames, tick);
        vocoder->process(frames, tick);
        effects->process(frames, tick);
        lfo1->process(frames, tick);
        lfo2->process(frames, tick);
    });
}
