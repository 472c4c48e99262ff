// The instrument's voice chain on a TestSynth, wired as the instrument's patch wires it: three
// oscillators, mixer, envelope, amplifier, filter and voice sum, then the two LFOs; the rack's
// output is the voice sum (there is no vocoder or effect here). Driven through the engine's own
// event path with send and render.
#pragma once

#include <vector>

#include "modules/MoEgAR.h"
#include "modules/MoLfo.h"
#include "modules/MoMix.h"
#include "modules/MoOsc.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "modules/MoVcf.h"
#include "tests/engine/TestSynth.h"

class VoiceChainSynth : public TestSynth {
public:
    explicit VoiceChainSynth(audioMasterCallback host = RecordingHost::callback) : TestSynth(host) {
        static const char* const kForm[] = {"Osc1Frm", "Osc2Frm", "Osc3Frm"};
        static const char* const kTune[] = {"Osc1Tun", "Osc2Tun", "Osc3Tun"};
        static const char* const kDetune[] = {"Detun1", "Detun2", "Detun3"};
        static const char* const kWidth[] = {"Osc1PW", "Osc2PW", "Osc3PW"};
        static const char* const kLfo1On[] = {"Lfo1Osc1", "Lfo1Osc2", "Lfo1Osc3"};
        static const char* const kLfo2On[] = {"Lfo2Osc1", "Lfo2Osc2", "Lfo2Osc3"};
        VoiceAllocator& voices = allocator();
        for (int n = 0; n < 3; ++n) {
            MoOsc& o = osc[n];
            o.pitch.bind(&voices.pitchOut);
            o.form.bind(findParamInfo(kForm[n]));
            o.tune.bind(findParamInfo(kTune[n]));
            o.detune.bind(findParamInfo(kDetune[n]));
            o.pulseWidth.bind(findParamInfo(kWidth[n]));
            o.lfo1.bind(&lfo[0].out);
            o.lfo1On.bind(findParamInfo(kLfo1On[n]));
            o.lfo1Dest.bind(findParamInfo("Lfo1Moddest"));
            o.lfo1Level.bind(findParamInfo("Lfo1Level"));
            o.lfo2.bind(&lfo[1].out);
            o.lfo2On.bind(findParamInfo(kLfo2On[n]));
            o.lfo2Dest.bind(findParamInfo("Lfo2Moddest"));
            o.lfo2Level.bind(findParamInfo("Lfo2Level"));
        }
        mix.in1.bind(&osc[0].out);
        mix.in2.bind(&osc[1].out);
        mix.in3.bind(&osc[2].out);
        mix.level1.bind(findParamInfo("Osc1Vol"));
        mix.level2.bind(findParamInfo("Osc1Vo2"));
        mix.level3.bind(findParamInfo("Osc1Vo3"));
        envelope.gate.bind(&voices.gateOut);
        envelope.attack.bind(findParamInfo("Attack"));
        envelope.release.bind(findParamInfo("Release"));
        vca.in.bind(&mix.out);
        vca.gain.bind(&envelope.level);
        vcf.in.bind(&vca.out);
        vcf.pitch.bind(&voices.pitchOut);
        vcf.cutoff.bind(findParamInfo("Cutoff"));
        vcf.resonance.bind(findParamInfo("Reso"));
        vcf.lfo1.bind(&lfo[0].out);
        vcf.lfo1Level.bind(findParamInfo("Lfo1Level"));
        vcf.lfo1On.bind(findParamInfo("Lfo1Filter"));
        vcf.lfo2.bind(&lfo[1].out);
        vcf.lfo2Level.bind(findParamInfo("Lfo2Level"));
        vcf.lfo2On.bind(findParamInfo("Lfo2Filter"));
        voiceSum.in.bind(&vcf.out);
        rack().output.bind(&voiceSum.out);
        static const char* const kRate[] = {"Lfo1Freq", "Lfo2Freq"};
        static const char* const kLfoForm[] = {"Lfo1Form", "Lfo2Form"};
        static const char* const kSync[] = {"Lfo1Sync", "Lfo2Sync"};
        for (int n = 0; n < 2; ++n) {
            lfo[n].rate.bind(findParamInfo(kRate[n]));
            lfo[n].form.bind(findParamInfo(kLfoForm[n]));
            lfo[n].sync.bind(findParamInfo(kSync[n]));
        }
        voices.glide.bind(findParamInfo("Glide"));
        voices.monoMode.bind(findParamInfo("Mono"));
        voices.bendRange.bind(findParamInfo("BndRng"));
        voices.activityA.bind(&envelope.level);

        setProgram(0);  // the table defaults reach every module through paramChanged
        setSampleRate(44100.0f);
    }

    // Renders frames of silent input; the two output channels land in left and right.
    void renderCapture(int frames) {
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
        std::vector<float> in0(static_cast<size_t>(frames)), in1(in0);
        float* inputs[] = {in0.data(), in1.data()};
        float* outputs[] = {left.data(), right.data()};
        processReplacing(inputs, outputs, frames);
    }

    // Whether the next sub-block carries a control step.
    bool nextSubBlockTicks() const { return getControlCounter() <= 0; }

    void set(int index, float value) { setParameter(index, value); }

    // Creation order is processing order: the LFOs run last.
    MoOsc osc[3] = {MoOsc(this), MoOsc(this), MoOsc(this)};
    MoMix mix{this};
    MoEgAR envelope{this};
    MoVca vca{this};
    MoVcf vcf{this};
    MoPolyMix1 voiceSum{this};
    MoLfo lfo[2] = {MoLfo(this), MoLfo(this)};

    std::vector<float> left;
    std::vector<float> right;
};

// A host that gives time information: tempo and song position set by the test.
struct TimedHost {
    static inline VstTimeInfo time{};
    static inline bool hasTime = true;

    static void reset(double tempo = 120.0, double ppqPos = 0.0) {
        time = VstTimeInfo{};
        time.sampleRate = 44100.0;
        time.tempo = tempo;
        time.ppqPos = ppqPos;
        time.flags = kVstPpqPosValid | kVstTempoValid;
        hasTime = true;
    }

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt) {
        if (opcode == audioMasterGetTime) return hasTime ? reinterpret_cast<VstIntPtr>(&time) : 0;
        return RecordingHost::callback(effect, opcode, index, value, ptr, opt);
    }
};
