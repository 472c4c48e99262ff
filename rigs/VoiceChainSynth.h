// The instrument's voice chain on a TestSynth, wired by the instrument's own wiring: three
// oscillators, mixer, envelope, amplifier, filter and voice sum, then the two LFOs; the rack's
// output is the voice sum (there is no vocoder or effect here). Driven through the engine's own
// event path with send and render.
#pragma once

#include <vector>

#include "engine/PatchWiring.h"
#include "modules/MoEgAR.h"
#include "modules/MoLfo.h"
#include "modules/MoMix.h"
#include "modules/MoOsc.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "modules/MoVcf.h"
#include "rigs/TestSynth.h"

class VoiceChainSynth : public TestSynth {
public:
    explicit VoiceChainSynth(audioMasterCallback host = RecordingHost::callback) : TestSynth(host) {
        wireVoiceChain(*this, {{&osc[0], &osc[1], &osc[2]},
                               &mix,
                               &envelope,
                               &vca,
                               &vcf,
                               &voiceSum,
                               &lfo[0],
                               &lfo[1]});
        rack().output.bind(&voiceSum.out);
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
