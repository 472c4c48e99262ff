// Cost of the vocoder's transform pair, of one frame step, and of a second of audio at 48000 Hz
// in the engine's 96-frame sub-blocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "engine/PatchWiring.h"
#include "modules/FloatControl.h"
#include "rigs/TestSynth.h"
#include "vocoder/MoVocoder.h"
#include "vocoder/RealFft512.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSubBlock = 96;  // the engine's longest sub-block at 48000 Hz

struct alignas(16) Frame {
    float data[512];
};

Frame randomFrame(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Frame frame;
    for (float& x : frame.data) x = uniform(generator);
    return frame;
}

// Each iteration starts from the same frame (a 2 KB copy), so the values stay in range.
template <void (*transform)(float*)>
void transformFrame(benchmark::State& state, unsigned seed) {
    const Frame source = randomFrame(seed);
    Frame work;
    for (auto _ : state) {
        std::memcpy(work.data, source.data, sizeof work.data);
        transform(work.data);
        benchmark::DoNotOptimize(work.data);
        benchmark::ClobberMemory();
    }
}

void forward(float* data) { realFft512(data); }
void inverse(float* data) { inverseRealFft512(data); }
void transformPair(float* data) {
    realFft512(data);
    inverseRealFft512(data);
}

void BM_RealFft512Forward(benchmark::State& state) { transformFrame<forward>(state, 1); }
BENCHMARK(BM_RealFft512Forward);

void BM_RealFft512Inverse(benchmark::State& state) { transformFrame<inverse>(state, 2); }
BENCHMARK(BM_RealFft512Inverse);

void BM_RealFft512Pair(benchmark::State& state) { transformFrame<transformPair>(state, 3); }
BENCHMARK(BM_RealFft512Pair);

// A vocoder wired to an engine's parameters, with noise on both signal inputs.
struct VocoderBench {
    TestSynth synth{RecordingHost::callback, true};
    MoVocoder vocoder{&synth};
    StereoBuffer carrier;
    StereoBuffer modulator;

    VocoderBench() {
        std::mt19937 generator(4);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (float& x : carrier.data) x = uniform(generator);
        for (float& x : modulator.data) x = uniform(generator);
        wireVocoder(synth, vocoder, carrier);
        vocoder.modulator.bind(&modulator);
        // Everything that costs: mangling, whitening, the high-pass and all three mix levels.
        synth.setParameter(param::Mangle, 0.5f);
        synth.setParameter(param::Intensity, 0.8f);
        synth.setParameter(param::MixDVocVol, 1.0f);
        synth.setParameter(param::MixCarVol, 0.2f);
        synth.setParameter(param::MixModVol, 0.2f);
    }
};

// One frame step: the sample that completes a frame, timed alone. The other 255 samples of the
// hop run untimed before it.
void BM_FrameStep(benchmark::State& state) {
    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    auto bench = std::make_unique<VocoderBench>();
    bench->vocoder.process(256, false);
    bench->vocoder.process(256,
                           false);  // the first frame is done; one completes every 256 from here
    for (auto _ : state) {
        bench->vocoder.process(255, false);
        const auto start = std::chrono::steady_clock::now();
        bench->vocoder.process(1, false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_FrameStep)->UseManualTime();

// One second of audio at 48000 Hz: 500 sub-blocks of 96 samples, 187.5 frame steps.
void BM_SecondOfAudio(benchmark::State& state) {
    ScopedFloatControl floatControl;
    auto bench = std::make_unique<VocoderBench>();
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += kSubBlock)
            bench->vocoder.process(kSubBlock, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_SecondOfAudio)->Unit(benchmark::kMicrosecond);

}  // namespace
