// Cost per frame of the effects module, with the reverb on and off.
#include <benchmark/benchmark.h>

#include <vector>

#include "effects/MoEffect.h"
#include "modules/FloatControl.h"
#include "modules/Random15.h"
#include "rigs/TestSynth.h"

namespace {

// Times one effects module standing alone: it is wired to a test synth's parameters, fed a fixed
// block of noise and processed over and over. The storage, the synth and the input are declared so
// that they outlive the timing loop, since the effect works on pointers to them. The reverb level
// is the one setting that differs between the two benchmarks, so their difference at equal frame
// counts is the reverb's cost.
void effectFrames(benchmark::State& state, float reverbLevel) {
    ScopedFloatControl floatControl;  // denormals flushed, as in the engine
    TestSynth synth;
    synth.render(1);  // timing from the host: 120 beats per minute
    std::vector<float> storage(MoEffect::kStorageFloats);
    MoEffect effect(&synth, storage.data());
    StereoBuffer input;
    Random15 noise;
    noise.seed(1);
    for (int f = 0; f < kMaxFrames; ++f) {
        input.left(f) = input.right(f) = static_cast<float>(noise.next()) / 16384.0f - 1.0f;
    }
    effect.in.bind(&input);
    const struct {
        ScalarInput& input;
        int index;
        float value;
    } bindings[] = {
        {effect.chorusRate, param::ChrsRat, 0.5f},  {effect.chorusLevel, param::ChrsLv, 0.5f},
        {effect.delayTime, param::DlyTime, 0.5f},   {effect.delayFeedback, param::DlyFbk, 0.5f},
        {effect.delayLevel, param::DlyLv, 0.5f},    {effect.reverbTime, param::RevTime, 0.5f},
        {effect.reverbLevel, param::RevLevel, reverbLevel},
        {effect.reverbStereo, param::RevStereo, 0.5f},
    };
    // Input and value go by the same index, so each input reads the parameter set here.
    for (const auto& b : bindings) {
        b.input.bind(&synth.paramInfo(b.index));
        synth.setParameter(b.index, b.value);
    }

    const int frames = static_cast<int>(state.range(0));
    bool tick = false;
    for (auto _ : state) {
        effect.process(frames, tick);
        tick = !tick;
        benchmark::DoNotOptimize(effect.out.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // Inverting the rate turns frames per second into seconds per frame: 88 frames in 2 us give
    // about 22.7 ns.
    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReverbOn(benchmark::State& state) { effectFrames(state, 0.5f); }
void ReverbOff(benchmark::State& state) { effectFrames(state, 0.0f); }

// 88 frames: a sub-block at 44100 Hz; 256: the longest sub-block.
BENCHMARK(ReverbOn)->Arg(16)->Arg(88)->Arg(256);
BENCHMARK(ReverbOff)->Arg(16)->Arg(88)->Arg(256);

}  // namespace
