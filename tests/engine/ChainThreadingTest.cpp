// The voice chain rendering on one thread while another moves every parameter its modules read:
// the derived state (increments, shape constants, coefficients, envelope factors) is rebuilt
// only on the audio thread between sub-blocks. Built once more under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "rigs/VoiceChainSynth.h"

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
        VstEventList events;
        int key = 40;
        while (!done.load()) {
            events.set({midi(0, 0x90, key, 100), midi(300, 0x80, key - 3, 0)});
            key = key < 90 ? key + 1 : 40;
            chain.processEvents(events.list());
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
