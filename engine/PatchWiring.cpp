// The bindings of the instrument's patch, by the parameters' names.
#include "engine/PatchWiring.h"

#include "effects/MoEffect.h"
#include "engine/SynthCore.h"
#include "modules/MoEgAR.h"
#include "modules/MoLfo.h"
#include "modules/MoMix.h"
#include "modules/MoOsc.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "modules/MoVcf.h"
#include "vocoder/MoVocoder.h"

// Connects the patch by handing each module input the address of its source: a parameter record,
// another module's output, an allocator output or the host input. Sound runs from the oscillators
// through mixer, amplifier and filter to the voice sum, which the instrument passes on as the
// vocoder's carrier, and the vocoder's output goes to the effects. The order of the binds does not
// set the processing order; that follows from the order in which the modules are created. Every
// pointer in the chain must be set, since all are dereferenced here.
void wireVoiceChain(SynthCore& engine, const VoiceChain& chain) {
    // The names are lookup keys into the parameter table, compared without regard to case. A name
    // the table lacks raises the "NotFound" message box and yields null, so renaming a parameter
    // means changing it here too.
    auto parameter = [&engine](const char* name) { return engine.findParamInfo(name); };
    VoiceAllocator& voices = engine.allocator();
    MoLfo& lfo1 = *chain.lfo1;
    MoLfo& lfo2 = *chain.lfo2;

    // Entry n of each list belongs to oscillator n, so the lists must keep the same order.
    static const char* const kForm[] = {"Osc1Frm", "Osc2Frm", "Osc3Frm"};
    static const char* const kTune[] = {"Osc1Tun", "Osc2Tun", "Osc3Tun"};
    static const char* const kDetune[] = {"Detun1", "Detun2", "Detun3"};
    static const char* const kPulseWidth[] = {"Osc1PW", "Osc2PW", "Osc3PW"};
    static const char* const kLfo1On[] = {"Lfo1Osc1", "Lfo1Osc2", "Lfo1Osc3"};
    static const char* const kLfo2On[] = {"Lfo2Osc1", "Lfo2Osc2", "Lfo2Osc3"};
    for (int n = 0; n < VoiceChain::kOscillators; ++n) {
        MoOsc& osc = *chain.oscillators[n];
        osc.pitch.bind(&voices.pitchOut);
        osc.form.bind(parameter(kForm[n]));
        osc.tune.bind(parameter(kTune[n]));
        osc.detune.bind(parameter(kDetune[n]));
        osc.pulseWidth.bind(parameter(kPulseWidth[n]));
        osc.lfo1.bind(&lfo1.out);
        osc.lfo1On.bind(parameter(kLfo1On[n]));
        // Destination and level are shared by all three oscillators; only the on switch is
        // separate for each.
        osc.lfo1Dest.bind(parameter("Lfo1Moddest"));
        osc.lfo1Level.bind(parameter("Lfo1Level"));
        osc.lfo2.bind(&lfo2.out);
        osc.lfo2On.bind(parameter(kLfo2On[n]));
        osc.lfo2Dest.bind(parameter("Lfo2Moddest"));
        osc.lfo2Level.bind(parameter("Lfo2Level"));
    }

    MoMix& mixer = *chain.mixer;
    mixer.in1.bind(&chain.oscillators[0]->out);
    mixer.in2.bind(&chain.oscillators[1]->out);
    mixer.in3.bind(&chain.oscillators[2]->out);
    mixer.level1.bind(parameter("Osc1Vol"));
    // Osc1Vo2 and Osc1Vo3 set the levels of the second and third oscillators, despite their
    // prefix.
    mixer.level2.bind(parameter("Osc1Vo2"));
    mixer.level3.bind(parameter("Osc1Vo3"));

    MoEgAR& envelope = *chain.envelope;
    envelope.gate.bind(&voices.gateOut);
    envelope.attack.bind(parameter("Attack"));
    envelope.release.bind(parameter("Release"));

    chain.amplifier->in.bind(&mixer.out);
    // The envelope acts ahead of the filter, so the filter receives a signal already shaped by it.
    chain.amplifier->gain.bind(&envelope.level);

    MoVcf& filter = *chain.filter;
    filter.in.bind(&chain.amplifier->out);
    filter.pitch.bind(&voices.pitchOut);
    filter.cutoff.bind(parameter("Cutoff"));
    filter.resonance.bind(parameter("Reso"));
    filter.lfo1.bind(&lfo1.out);
    // The same level parameter that feeds the oscillators, so one change alters the LFO's depth in
    // both places.
    filter.lfo1Level.bind(parameter("Lfo1Level"));
    filter.lfo1On.bind(parameter("Lfo1Filter"));
    filter.lfo2.bind(&lfo2.out);
    filter.lfo2Level.bind(parameter("Lfo2Level"));
    filter.lfo2On.bind(parameter("Lfo2Filter"));

    chain.voiceSum->in.bind(&filter.out);

    MoLfo* lfos[] = {&lfo1, &lfo2};
    static const char* const kLfoRate[] = {"Lfo1Freq", "Lfo2Freq"};
    static const char* const kLfoForm[] = {"Lfo1Form", "Lfo2Form"};
    static const char* const kLfoSync[] = {"Lfo1Sync", "Lfo2Sync"};
    for (int n = 0; n < 2; ++n) {
        lfos[n]->rate.bind(parameter(kLfoRate[n]));
        lfos[n]->form.bind(parameter(kLfoForm[n]));
        lfos[n]->sync.bind(parameter(kLfoSync[n]));
    }

    voices.glide.bind(parameter("Glide"));
    voices.monoMode.bind(parameter("Mono"));
    voices.bendRange.bind(parameter("BndRng"));
    // The allocator gets the very level that drives the amplifier's gain.
    voices.activityA.bind(&envelope.level);
}

void wireVocoder(SynthCore& engine, MoVocoder& vocoder, const StereoBuffer& carrier) {
    auto parameter = [&engine](const char* name) { return engine.findParamInfo(name); };
    vocoder.modulator.bind(&engine.rack().hostInput);
    vocoder.carrier.bind(&carrier);
    vocoder.follow.bind(parameter("Follow"));
    vocoder.shift.bind(parameter("Shift"));
    vocoder.mangle.bind(parameter("Mangle"));
    // Pairs input i with name i: equaliser[0] is eq1 and takes "Eq1", up to eq6 with "Eq6".
    ScalarInput* equaliser[] = {&vocoder.eq1, &vocoder.eq2, &vocoder.eq3,
                                &vocoder.eq4, &vocoder.eq5, &vocoder.eq6};
    static const char* const kEq[] = {"Eq1", "Eq2", "Eq3", "Eq4", "Eq5", "Eq6"};
    for (int i = 0; i < 6; ++i) equaliser[i]->bind(parameter(kEq[i]));
    vocoder.vocodedLevel.bind(parameter("MixDVocVol"));
    vocoder.modulatorLevel.bind(parameter("MixModVol"));
    vocoder.carrierLevel.bind(parameter("MixCarVol"));
    vocoder.hpf.bind(parameter("HPF"));
    vocoder.monitorCarrier.bind(parameter("MixMonCar"));
    vocoder.monitorModulator.bind(parameter("MixMonMod"));
    vocoder.intensity.bind(parameter("Intensity"));
}

void wireEffects(SynthCore& engine, MoEffect& effects, const StereoBuffer& input) {
    auto parameter = [&engine](const char* name) { return engine.findParamInfo(name); };
    // The instrument passes the vocoder's output here and binds the rack's output to that of the
    // effects, which makes this the last stage.
    effects.in.bind(&input);
    effects.chorusRate.bind(parameter("ChrsRat"));
    effects.chorusLevel.bind(parameter("ChrsLv"));
    effects.delayTime.bind(parameter("DlyTime"));
    effects.delayFeedback.bind(parameter("DlyFbk"));
    effects.delayLevel.bind(parameter("DlyLv"));
    effects.reverbTime.bind(parameter("RevTime"));
    effects.reverbLevel.bind(parameter("RevLevel"));
    effects.reverbStereo.bind(parameter("RevStereo"));
}
