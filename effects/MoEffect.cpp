// Delay, chorus and comb reverb, in that order.
#include "effects/MoEffect.h"

#include "effects/EffectStage.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"

MoEffect::MoEffect(ModuleOwner* engine, float* zeroed)
    : owner(engine),
      storage(zeroed),
      reverb(storage),
      delay(channelLines(0), channelLines(1)),
      chorus(channelLines(0) + TempoDelay::kLineSamples,
             channelLines(1) + TempoDelay::kLineSamples) {
    owner->rack().addModule(this);
    update();
}

float* MoEffect::channelLines(int channel) const {
    return storage + CombReverb::kStorageFloats + channel * kChannelFloats;
}

void MoEffect::paramChanged(std::int32_t, float) { update(); }

void MoEffect::update() { reverb.update(sampleRate, reverbTime(), reverbLevel(), reverbStereo()); }

void MoEffect::configureStages(bool controlTick) {
    if (controlTick) chorus.setRate(chorusRate());
    delay.configure(static_cast<float>(owner->getSamplesPerWholeNote()), delayTime(),
                    delayFeedback(), delayLevel());
    chorus.configure(chorusLevel());
    reverb.configure(reverbTime());
}

void MoEffect::process(std::int32_t frames, bool controlTick) {
    configureStages(controlTick);
    const StereoBuffer& source = in.buffer();
    for (int f = 0; f < frames; ++f) {
        wet[0][f] = source.left(f);
        wet[1][f] = source.right(f);
    }
    // The reverb last, feeding nothing back.
    runStages(wet[0], wet[1], frames, delay, chorus, reverb);
    for (int f = 0; f < frames; ++f) {
        out.left(f) = wet[0][f];
        out.right(f) = wet[1][f];
    }
}
