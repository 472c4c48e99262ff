// The amplifier: per-voice gain ramps from the last sub-block's gain to the envelope level.
#include "modules/MoVca.h"

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Quad.h"

MoVca::MoVca(ModuleOwner* synth) {
    in.bind(nullptr);
    gain.bind(nullptr);
    owner = synth;
    owner->rack().addModule(this);
}

void MoVca::process(std::int32_t frames, bool) {
    const std::int32_t* active = owner->activeVoices();
    const float frameCount = static_cast<float>(frames);
    alignas(16) float delta[kVoices];
    for (int i = 0; i < kVoices; ++i) {
        if (active[i]) {
            targetGain[i] = gain[i];
            delta[i] = (targetGain[i] - currentGain[i]) / frameCount;
        } else {
            targetGain[i] = 0.0f;  // an idle voice keeps its gain, which is 0 (see below)
            delta[i] = 0.0f;
        }
    }

    const VoiceBuffer& source = in.buffer();
    for (int h = 0; h < 2; ++h) {
        const int lane = 4 * h;
        const Quad step = Quad::load(delta + lane);
        Quad g = Quad::load(currentGain + lane);  // frame f is scaled by current + f delta
        for (int f = 0; f < frames; ++f) {
            (Quad::load(source.frame(f) + lane) * g).store(out.frame(f) + lane);
            g += step;
        }
    }

    // The accumulated gain equals the target up to rounding; an active voice takes the target
    // itself, so that a voice whose envelope reached exactly 0 keeps a gain of exactly 0 when
    // it goes idle, and a ramp to 1 leaves exactly 1.
    for (int i = 0; i < kVoices; ++i)
        if (active[i]) currentGain[i] = targetGain[i];
}
