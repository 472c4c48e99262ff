// Cost per frame of each synthesizer module with eight active voices, and of the whole voice
// chain, in the 88-frame sub-blocks of 44100 Hz, each carrying a control step (as 441 of every
// 442 do).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "modules/FloatControl.h"
#include "rigs/VoiceChainSynth.h"

namespace {

constexpr int kSubBlock = 88;

// The voice chain with eight held notes, both LFOs routed to the oscillators and the filter, so
// that every module sees the inputs of a full chord.
std::unique_ptr<VoiceChainSynth> playingChain(float oscForm) {
    auto chain = std::make_unique<VoiceChainSynth>();
    for (int index : {param::Osc1Frm, param::Osc2Frm, param::Osc3Frm}) chain->set(index, oscForm);
    chain->set(param::Lfo1Osc1, 1.0f);
    chain->set(param::Lfo1Filter, 1.0f);
    chain->set(param::Lfo1Level, 0.3f);
    chain->set(param::Lfo2Osc2, 1.0f);
    chain->set(param::Lfo2Moddest, 0.5f);  // pulse width
    chain->set(param::Lfo2Level, 0.5f);
    chain->set(param::Cutoff, 0.6f);
    chain->set(param::Reso, 0.5f);
    std::vector<VstMidiEvent> notes;
    for (int k = 0; k < 8; ++k) notes.push_back(midi(0, 0x90, 48 + 4 * k, 100));
    chain->send(notes);
    chain->render(kSubBlock * 50);
    return chain;
}

void reportPerFrame(benchmark::State& state, int frames) {
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Select>
void moduleFrames(benchmark::State& state, float oscForm, Select select) {
    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    auto chain = playingChain(oscForm);
    Module& module = select(*chain);
    for (auto _ : state) {
        module.process(kSubBlock, true);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, kSubBlock);
}

// Oscillator forms as "OscNFrm" values: Rnd, Sin, Tri, Sqr, Saw.
constexpr float kForms[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

void BM_Oscillator(benchmark::State& state) {
    moduleFrames(state, kForms[state.range(0)],
                 [](VoiceChainSynth& c) -> Module& { return c.osc[0]; });
}
BENCHMARK(BM_Oscillator)->ArgName("form")->DenseRange(0, 4);

void BM_Mixer(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.mix; });
}
BENCHMARK(BM_Mixer);

void BM_Envelope(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.envelope; });
}
BENCHMARK(BM_Envelope);

void BM_Amplifier(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.vca; });
}
BENCHMARK(BM_Amplifier);

void BM_Filter(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.vcf; });
}
BENCHMARK(BM_Filter);

void BM_VoiceSum(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.voiceSum; });
}
BENCHMARK(BM_VoiceSum);

void BM_Lfo(benchmark::State& state) {
    moduleFrames(state, 0.5f, [](VoiceChainSynth& c) -> Module& { return c.lfo[0]; });
}
BENCHMARK(BM_Lfo);

// The whole chain through the engine: sub-block loop, every module, allocator and output stage.
void BM_VoiceChain(benchmark::State& state) {
    ScopedFloatControl floatControl;
    auto chain = playingChain(0.5f);
    constexpr int kBlock = 512;
    std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    for (auto _ : state) {
        chain->processReplacing(inputs, outputs, kBlock);
        benchmark::DoNotOptimize(out0.data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, kBlock);
}
BENCHMARK(BM_VoiceChain);

}  // namespace
