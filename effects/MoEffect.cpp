// Delay, chorus and comb reverb, in that order.
#include "effects/MoEffect.h"

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"

MoEffect::MoEffect(ModuleOwner* engine)
    : owner(engine),
      storage(std::make_unique<float[]>(kStorageFloats)),
      reverb(storage.get()),
      delay(channelLines(0), channelLines(1)),
      chorus(channelLines(0) + TempoDelay::kLineSamples,
             channelLines(1) + TempoDelay::kLineSamples) {
    owner->rack().addModule(this);
    update();
}

float* MoEffect::channelLines(int channel) const {
    return storage.get() + CombReverb::kStorageFloats + channel * kChannelFloats;
}

void MoEffect::paramChanged(std::int32_t, float) { update(); }

void MoEffect::update() { reverb.update(sampleRate, reverbTime(), reverbLevel(), reverbStereo()); }

void MoEffect::process(std::int32_t frames, bool controlTick) {
    if (controlTick) chorus.setRate(chorusRate());
    const float wholeNote = static_cast<float>(owner->getSamplesPerWholeNote());
    TempoDelay::Block delayBlock =
        delay.beginBlock(wholeNote, delayTime(), delayFeedback(), delayLevel());
    StereoChorus::Block chorusBlock = chorus.beginBlock(chorusLevel());

    // Delay and chorus frame by frame; the reverb, last and feeding nothing back, then takes
    // the whole block.
    const StereoBuffer& source = in.buffer();
    for (int f = 0; f < frames; ++f) {
        float left = source.left(f);
        float right = source.right(f);
        delayBlock.process(left, right);
        chorusBlock.process(left, right);
        wet[0][f] = left;
        wet[1][f] = right;
    }
    delay.endBlock(delayBlock);
    chorus.endBlock(chorusBlock);

    reverb.process(wet[0], wet[1], frames, reverbTime());
    for (int f = 0; f < frames; ++f) {
        out.left(f) = wet[0][f];
        out.right(f) = wet[1][f];
    }
}
