// What each module of the patch costs per frame with eight voices sounding, on the instrument's
// own wiring, and what one frame step of the vocoder costs (every 256 samples).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/kernels/CallTime.h"
#include "bench/kernels/KernelRegistry.h"
#include "effects/MoEffect.h"
#include "engine/PatchWiring.h"
#include "bench/instrument/CpuClock.h"
#include "rigs/VoiceChainSynth.h"
#include "vocoder/MoVocoder.h"

namespace {

constexpr int kSubBlock = 88;  // the engine's sub-block at 44.1 kHz

// The instrument's voice chain as the tests build it, and its vocoder and effects after it, all
// wired as the instrument wires them, on an engine of their own.
class Patch : public VoiceChainSynth {
public:
    Patch() {
        wireVocoder(*this, vocoder, voiceSum.out);
        wireEffects(*this, effects, vocoder.out);
        rack().output.bind(&effects.out);
        setProgram(0);  // the defaults reach the vocoder and the effects too
        setParameter(param::DlyLv, 0.3f);  // every effect at work
        setParameter(param::DlyTime, 0.5f);
        setParameter(param::DlyFbk, 0.4f);
        setSampleRate(44100.0f);
    }

    MoVocoder vocoder{this};
    std::vector<float> effectStorage = std::vector<float>(MoEffect::kStorageFloats);
    MoEffect effects{this, effectStorage.data()};
};

// Eight held notes over a second of noise at the inputs, so that every voice sounds and the
// vocoder's envelopes are up.
void play(Patch& patch) {
    std::vector<VstMidiEvent> notes;
    for (int k = 0; k < 8; ++k) notes.push_back(midi(k, 0x90, 48 + 3 * k, 100));
    patch.send(notes);
    std::vector<float> in0(512), in1(512), out0(512), out1(512);
    std::uint32_t state = 7;
    for (std::size_t f = 0; f < in0.size(); ++f) {
        state = state * 1664525u + 1013904223u;
        in0[f] = in1[f] = static_cast<float>(static_cast<std::int32_t>(state)) * 1e-10f;
    }
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    for (int block = 0; block < 86; ++block) patch.processReplacing(inputs, outputs, 512);
}

std::vector<KernelFigure> moduleCosts(const KernelOptions& options) {
    const int batches = options.quick ? 3 : 15;
    const int calls = options.quick ? 100 : 2000;
    Patch patch;
    play(patch);

    struct Entry {
        const char* name;
        Module* module;
    };
    const Entry entries[] = {
        {"oscillator", &patch.osc[0]}, {"mixer", &patch.mix},       {"envelope", &patch.envelope},
        {"amplifier", &patch.vca},     {"filter", &patch.vcf},      {"voice_sum", &patch.voiceSum},
        {"vocoder", &patch.vocoder},   {"effects", &patch.effects}, {"lfo", &patch.lfo[0]},
    };
    std::vector<KernelFigure> figures;
    for (const Entry& entry : entries) {
        Module& module = *entry.module;
        // A control step in every sub-block: at 44.1 kHz all but about one in 450 carry one.
        const double ns =
            leastNanosecondsPerCall(batches, calls, [&] { module.process(kSubBlock, true); }) /
            kSubBlock;
        figures.push_back({std::string("kernels.module.") + entry.name, ns, "ns/frame",
                           "one process call of 88 frames, eight voices sounding"});
    }

    // A frame step falls due every 256 samples. Sample by sample up to the next step (the
    // envelopes move only there), then 255 samples without one and 1 that takes it, in turns.
    MoVocoder& vocoder = patch.vocoder;
    for (int f = 0; f < MoVocoder::kHopSize; ++f) {
        const float before = vocoder.getModEnvelope()[10];
        vocoder.process(1, false);
        if (vocoder.getModEnvelope()[10] != before) break;
    }
    double plain = 0.0, stepping = 0.0;
    for (int batch = 0; batch < batches; ++batch) {
        double plainSeconds = 0.0, steppingSeconds = 0.0;
        for (int call = 0; call < calls / 10; ++call) {
            const double a = threadCpuSeconds();
            vocoder.process(MoVocoder::kHopSize - 1, false);
            const double b = threadCpuSeconds();
            vocoder.process(1, false);
            const double c = threadCpuSeconds();
            plainSeconds += b - a;
            steppingSeconds += c - b;
        }
        const double perSample = plainSeconds * 1e9 / (calls / 10) / (MoVocoder::kHopSize - 1);
        const double step = steppingSeconds * 1e9 / (calls / 10) - perSample;
        plain = batch == 0 ? perSample : std::min(plain, perSample);
        stepping = batch == 0 ? step : std::min(stepping, step);
    }
    figures.push_back({"kernels.vocoder.frame_step", stepping, "ns",
                       "one frame: both transforms, envelopes, gains, overlap-add"});
    figures.push_back({"kernels.vocoder.per_sample", plain, "ns/frame",
                       "the vocoder's work between frame steps"});
    return figures;
}

}  // namespace

MARLUNE_KERNEL_MEASUREMENT(moduleCosts);
