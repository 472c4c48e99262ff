// The voice chain rendering on one thread while another moves every parameter its modules read:
// the derived state (increments, shape constants, coefficients, envelope factors) is rebuilt
// only on the audio thread between sub-blocks. Built once more under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/modules/VoiceChainSynth.h"

namespace {

TEST(ChainThreading, ParameterChangesFromAnotherThreadWhilePlaying) {
    VoiceChainSynth chain;
    chain.resume();

    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        float in0[512] = {}, in1[512] = {}, out0[512], out1[512];
        float* inputs[] = {in0, in1};
        float* outputs[] = {out0, out1};
        VstMidiEvent events[2] = {midi(0, 0x90, 60, 100), midi(300, 0x80, 57, 0)};
        VstEvent* pointers[2] = {reinterpret_cast<VstEvent*>(&events[0]),
                                 reinterpret_cast<VstEvent*>(&events[1])};
        alignas(VstEvents) char storage[sizeof(VstEvents) + sizeof(VstEvent*)];
        auto* list = reinterpret_cast<VstEvents*>(storage);
        list->numEvents = 2;
        list->events[0] = pointers[0];
        list->events[1] = pointers[1];
        int key = 40;
        while (!done.load()) {
            events[0].midiData[1] = static_cast<char>(key);
            events[1].midiData[1] = static_cast<char>(key - 3);
            key = key < 90 ? key + 1 : 40;
            chain.processEvents(list);
            chain.processReplacing(inputs, outputs, 512);
            for (int f = 0; f < 512; ++f)
                if (!std::isfinite(out0[f])) finite = false;
            ++blocks;
        }
    });
    const int moved[] = {param::Osc1Frm,  param::Osc2Tun,  param::Detun3,     param::Osc1PW,
                         param::Lfo1Form, param::Lfo1Freq, param::Lfo2Sync,   param::Lfo1Level,
                         param::Cutoff,   param::Reso,     param::Attack,     param::Release,
                         param::Osc1Vol,  param::Glide,    param::Lfo1Moddest};
    // Keep changing until the audio thread has rendered a while under the changes.
    for (int i = 0; i < 3000 || blocks.load() < 200; ++i)
        for (int index : moved)
            chain.setParameter(index, static_cast<float>((i * 7 + index) % 11) / 10.0f);
    done = true;
    audio.join();
    chain.suspend();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(blocks.load(), 200);
}

}  // namespace
