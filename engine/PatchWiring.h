// The instrument's wiring, section by section: every module input bound to a parameter, to
// another module's output, to the voice allocator or to the host input. The instrument wires its
// whole patch with these, and tests wire the part of it they play.
#pragma once

#include "modules/Buffers.h"

class SynthCore;
class MoOsc;
class MoMix;
class MoEgAR;
class MoVca;
class MoVcf;
class MoPolyMix1;
class MoLfo;
class MoVocoder;
class MoEffect;

// The synthesizer from the voices to their sum.
struct VoiceChain {
    static constexpr int kOscillators = 3;

    MoOsc* oscillators[kOscillators];
    MoMix* mixer;
    MoEgAR* envelope;
    MoVca* amplifier;
    MoVcf* filter;
    MoPolyMix1* voiceSum;
    MoLfo* lfo1;
    MoLfo* lfo2;
};

// Also binds the allocator's inputs: glide, mono, bend range and the envelope as voice activity.
void wireVoiceChain(SynthCore& engine, const VoiceChain& chain);
// The host input is the modulator.
void wireVocoder(SynthCore& engine, MoVocoder& vocoder, const StereoBuffer& carrier);
void wireEffects(SynthCore& engine, MoEffect& effects, const StereoBuffer& input);
