// An engine with a patch of our choosing, for tests that look inside the sub-block loop.
#pragma once

#include <vector>

#include "engine/SynthCore.h"
#include "host/VstEventList.h"
#include "modules/Module.h"
#include "rigs/RecordingHost.h"

class TestSynth : public SynthCore {
public:
    // Runs at 44100 Hz like a new instrument; with atConstructionRate the engine keeps the
    // 48000 Hz it has while the instrument creates its modules.
    explicit TestSynth(audioMasterCallback host = RecordingHost::callback,
                       bool atConstructionRate = false)
        : SynthCore(host, kParamCount, kParamTable, "Test", "Test", "Test") {
        if (!atConstructionRate) setSampleRate(44100.0f);
    }
    VstInt32 getChunk(void**, bool) override { return 0; }
    VstInt32 setChunk(void*, VstInt32, bool) override { return 0; }

    std::int32_t getControlCounter() const { return controlCounter; }
    std::int32_t getFramePosition() const { return framePosition; }

    // Renders frames of silence input into scratch output.
    void render(int frames) {
        std::vector<float> in0(static_cast<size_t>(frames > 0 ? frames : 0)), in1(in0), out0(in0),
            out1(in0);
        float* inputs[] = {in0.data(), in1.data()};
        float* outputs[] = {out0.data(), out1.data()};
        processReplacing(inputs, outputs, frames);
    }
    void send(const std::vector<VstMidiEvent>& midi) {
        VstEventList list(midi);
        processEvents(list.list());
    }
};

inline VstMidiEvent midi(int deltaFrames, int status, int data1, int data2) {
    return makeMidiEvent(deltaFrames, status, data1, data2);
}

// Records what each process call saw: its length, its control tick, the engine's counters and
// the allocator's outputs.
class ProbeModule : public Module {
public:
    struct Call {
        int frames;
        bool tick;
        std::int32_t controlCounter;
        VoiceValues gate;
        VoiceValues pitch;
    };
    explicit ProbeModule(TestSynth& owner) : synth(owner) {
        calls.reserve(4096);
        synth.rack().addModule(this);
    }
    void process(std::int32_t frames, bool controlTick) override {
        if (calls.size() < calls.capacity())
            calls.push_back({frames, controlTick, synth.getControlCounter(),
                             synth.allocator().gateOut, synth.allocator().pitchOut});
    }
    std::vector<Call> calls;

private:
    TestSynth& synth;
};
