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

    // The delay over the whole block, the chorus frame by frame, then the reverb, last and
    // feeding nothing back, over the whole block: each stage reads only its own past and what
    // the stage before it made of the same frames.
    const StereoBuffer& source = in.buffer();
    for (int f = 0; f < frames; ++f) {
        wet[0][f] = source.left(f);
        wet[1][f] = source.right(f);
    }
    delayBlock.process(wet[0], wet[1], frames);
    for (int f = 0; f < frames; ++f) chorusBlock.process(wet[0][f], wet[1][f]);
    delay.endBlock(delayBlock);
    chorus.endBlock(chorusBlock);

    reverb.process(wet[0], wet[1], frames, reverbTime());
    for (int f = 0; f < frames; ++f) {
        out.left(f) = wet[0][f];
        out.right(f) = wet[1][f];
    }
}
