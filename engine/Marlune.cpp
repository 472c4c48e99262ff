// Construction of the instrument: its modules, created in processing order, and their wiring.
#include "engine/Marlune.h"

#include "engine/PatchWiring.h"

Marlune::Marlune(audioMasterCallback hostCallback)
    : SynthCore(hostCallback, kParamCount, kParamTable, "Marlune", "Marlune", "Tivrel") {
    setUniqueID(kUniqueId);
    createModules();
    bindInputs();
    loadFactoryBank();
    setProgram(0);
    setSampleRate(44100.0f);
}

// An instance that is never switched on (a host's scan, an editor's engine) keeps its lines and
// rings unbacked; one that plays has them backed here, off the audio thread as hosts switch on.
void Marlune::resume() {
    effectStorage.makeResident();
    SynthCore::resume();
}

Marlune::~Marlune() {
    for (auto& oscillator : oscillators) oscillator.reset();
    mixer.reset();
    amplifier.reset();
    filter.reset();
    envelope.reset();
    voiceSum.reset();
    vocoder.reset();
    effects.reset();
    lfo1.reset();
    lfo2.reset();
}

// Each module registers with the rack as it is created, so this order is the processing order:
// the envelope runs before the amplifier reads it, and the LFOs run last, so oscillators and
// filter see the LFO values of the previous control step.
void Marlune::createModules() {
    for (auto& oscillator : oscillators) oscillator = std::make_unique<MoOsc>(this);
    mixer = std::make_unique<MoMix>(this);
    envelope = std::make_unique<MoEgAR>(this);
    amplifier = std::make_unique<MoVca>(this);
    filter = std::make_unique<MoVcf>(this);
    voiceSum = std::make_unique<MoPolyMix1>(this);
    vocoder = std::make_unique<MoVocoder>(this);
    effects = std::make_unique<MoEffect>(this, static_cast<float*>(effectStorage.data()));
    lfo1 = std::make_unique<MoLfo>(this);
    lfo2 = std::make_unique<MoLfo>(this);
}

// The bindings of every input, in the order the patch lists them; the rack plays the effects.
void Marlune::bindInputs() {
    VoiceChain chain{};
    for (int n = 0; n < kOscillators; ++n) chain.oscillators[n] = oscillators[n].get();
    chain.mixer = mixer.get();
    chain.envelope = envelope.get();
    chain.amplifier = amplifier.get();
    chain.filter = filter.get();
    chain.voiceSum = voiceSum.get();
    chain.lfo1 = lfo1.get();
    chain.lfo2 = lfo2.get();
    wireVoiceChain(*this, chain);
    wireVocoder(*this, *vocoder, voiceSum->out);
    wireEffects(*this, *effects, vocoder->out);
    rack().output.bind(&effects->out);
}
