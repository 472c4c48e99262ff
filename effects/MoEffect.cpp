// Delay, chorus and comb reverb, in that order.
#include "effects/MoEffect.h"

#include <xmmintrin.h>

#include "effects/EffectStage.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"

MoEffect::MoEffect(ModuleOwner* engine, float* zeroed)
    : wholeNotePlace(engine->samplesPerWholeNotePlace()),
      storage(zeroed),
      reverb(storage),
      delay(channelLines(0), channelLines(1)),
      chorus(channelLines(0) + TempoDelay::kLineSamples,
             channelLines(1) + TempoDelay::kLineSamples) {
    engine->rack().addModule(this);
    update();
}

float* MoEffect::channelLines(int channel) const {
    return storage + CombReverb::kStorageFloats + channel * kChannelFloats;
}

void MoEffect::paramChanged(std::int32_t, float) { update(); }

void MoEffect::update() {
    reverb.update(sampleRate, reverbTime(), reverbLevel(), reverbStereo());
    configureDelay(*wholeNotePlace);
    chorus.configure(chorusLevel());
    reverb.configure(reverbTime());
}

void MoEffect::configureDelay(std::int32_t wholeNote) {
    delayWholeNote = wholeNote;
    delay.configure(static_cast<float>(wholeNote), delayTime(), delayFeedback(), delayLevel());
}

void MoEffect::process(std::int32_t frames, bool controlTick) {
    // The inputs are taken when they change (update); the tempo is the host's, any block.
    if (controlTick) chorus.setRate(chorusRate());
    if (*wholeNotePlace != delayWholeNote) configureDelay(*wholeNotePlace);
    // The frames apart into one run per channel, four at a time, and back together after.
    const float* const source = in.buffer().data;
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        const __m128 low = _mm_load_ps(source + 2 * f);       // l0 r0 l1 r1
        const __m128 high = _mm_load_ps(source + 2 * f + 4);  // l2 r2 l3 r3
        _mm_store_ps(wet[0] + f, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_store_ps(wet[1] + f, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; f < frames; ++f) {
        wet[0][f] = source[2 * f];
        wet[1][f] = source[2 * f + 1];
    }
    // The reverb last, feeding nothing back.
    runStages(wet[0], wet[1], frames, delay, chorus, reverb);
    for (f = 0; f + 4 <= frames; f += 4) {
        const __m128 lefts = _mm_load_ps(wet[0] + f), rights = _mm_load_ps(wet[1] + f);
        _mm_store_ps(&out.left(f), _mm_unpacklo_ps(lefts, rights));
        _mm_store_ps(&out.left(f + 2), _mm_unpackhi_ps(lefts, rights));
    }
    for (; f < frames; ++f) {
        out.left(f) = wet[0][f];
        out.right(f) = wet[1][f];
    }
}
