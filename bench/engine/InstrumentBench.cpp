// What the whole instrument costs: one second of audio at 44100 Hz in 512-frame host blocks,
// eight voices held, a voice-like signal at the inputs, for a few factory programs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"
#include "rigs/TestSynth.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;

void BM_SecondOfAudio(benchmark::State& state) {
    auto synth = std::make_unique<Marlune>(RecordingHost::callback);
    synth->setSampleRate(static_cast<float>(kRate));
    synth->setBlockSize(kBlock);
    synth->setProgram(static_cast<VstInt32>(state.range(0)));
    synth->resume();

    std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock);
    for (int f = 0; f < kBlock; ++f)
        in0[f] = in1[f] = 0.3f * std::sin(0.05f * static_cast<float>(f)) *
                          std::sin(0.003f * static_cast<float>(f));
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};

    std::vector<VstMidiEvent> notes;
    for (int k = 0; k < 8; ++k) notes.push_back(midi(k, 0x90, 48 + 3 * k, 100));
    VstEventList chord(notes);
    synth->processEvents(chord.list());

    VstEvents none{};
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += kBlock) {
            synth->processEvents(&none);
            synth->processReplacing(inputs, outputs, kBlock);
        }
        benchmark::DoNotOptimize(out0.data());
    }
}
// Default, Analog, WetTone (effects), Rough (noise oscillator), DeepChorus
BENCHMARK(BM_SecondOfAudio)->Arg(0)->Arg(1)->Arg(6)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
