// The voice chain's vector loops (three shaped oscillators and the ladder filter, the chain's
// per-sample work) against their scalar twin, on eight sounding voices; the two must also agree to
// the bit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/kernels/CallTime.h"
#include "bench/kernels/KernelRegistry.h"
#include "bench/kernels/ScalarVoiceLoops.h"
#include "modules/VoiceKernels.h"

namespace {

constexpr int kSubBlock = 88;  // the engine's sub-block at 44.1 kHz

struct ChainState {
    OscillatorVoices oscillators[3];
    FilterVoices filter{};
    VoiceBuffer oscillatorOut[3];
    VoiceBuffer filterIn;
    VoiceBuffer filterOut;

    // A chord on a saw, a square and a triangle into a resonant low-pass.
    ChainState() {
        for (int n = 0; n < 3; ++n) {
            for (int i = 0; i < kVoices; ++i) {
                OscillatorVoices& o = oscillators[n];
                o.increment[i] = 0.003f * static_cast<float>(i + 1) * static_cast<float>(n + 1);
                o.period[i] = 1.0f / o.increment[i];
                o.voiceWidth[i] = 0.1f * static_cast<float>(n);
                o.onePart[i] = 1.0f - o.voiceWidth[i];
                o.stretch[i] = 1.0f / o.onePart[i];
                o.phase[i] = 0.1f * static_cast<float>(i);
            }
        }
        for (int i = 0; i < kVoices; ++i) {
            filter.p[i] = filter.p2[i] = 0.3f;
            filter.k[i] = -0.4f;
            filter.r[i] = 2.0f;
        }
        for (int f = 0; f < kMaxFrames * kVoices; ++f)
            filterIn.data[f] = static_cast<float>(f % 37) / 37.0f - 0.5f;
    }
};

constexpr ShapeConstants kForms[3] = {
    {0.0f, 2.0f, -2.0f, 0.0f}, {0.5f, 1.5f, 100000.0f, 0.0f}, {0.5f, 1.5f, 4.0f, 0.0f}};

template <typename Oscillator, typename Ladder>
void runChain(ChainState& s, Oscillator oscillator, Ladder ladder) {
    for (int n = 0; n < 3; ++n)
        oscillator(s.oscillators[n], kForms[n], 1.0f, s.oscillatorOut[n], kSubBlock);
    ladder(s.filter, false, s.filterIn, s.filterOut, kSubBlock);
}

std::vector<KernelFigure> voiceLoops(const KernelOptions& options) {
    const int batches = options.quick ? 3 : 15;
    const int calls = options.quick ? 300 : 5000;
    ChainState vector, scalar;
    const auto vectorRound = [&] {
        runChain(
            vector,
            [](OscillatorVoices& v, const ShapeConstants& sh, float a, VoiceBuffer& o, int n) {
                renderShaped(v, sh, a, o, n);
            },
            [](FilterVoices& v, bool b, const VoiceBuffer& i, VoiceBuffer& o, int n) {
                runLadder(v, b, i, o, n);
            });
    };
    const auto scalarRound = [&] { runChain(scalar, renderShapedScalar, runLadderScalar); };

    const auto [vectorRoundNs, scalarRoundNs] =
        leastNanosecondsInTurns(batches, calls, vectorRound, scalarRound);
    const double vectorNs = vectorRoundNs / kSubBlock, scalarNs = scalarRoundNs / kSubBlock;
    // Both took the same number of rounds from the same start: the same bits, or the twin is not.
    const bool same =
        std::memcmp(vector.filterOut.data, scalar.filterOut.data, sizeof vector.filterOut.data) ==
            0 &&
        std::memcmp(vector.oscillatorOut, scalar.oscillatorOut, sizeof vector.oscillatorOut) == 0;
    const char* width = widestVectors() == VectorWidth::Avx ? "AVX" : "SSE2";
    return {
        {"kernels.voice_loops.vector", vectorNs, "ns/frame",
         std::string("3 oscillators and the filter, 8 voices, ") + width},
        {"kernels.voice_loops.scalar", scalarNs, "ns/frame",
         same ? "the same loops one voice at a time, the same bits"
              : "the same loops one voice at a time: BITS DIFFER"},
        {"kernels.voice_loops.speedup", scalarNs / vectorNs, "x", "scalar / vector"},
    };
}

}  // namespace

MARLUNE_KERNEL_MEASUREMENT(voiceLoops);
