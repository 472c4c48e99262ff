// The vocoder's 512-point real transform pair against FFTW's single-precision r2c/c2r pair
// (planned with FFTW_MEASURE), on the same noise, in the same process.
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/kernels/CallTime.h"
#include "bench/kernels/KernelRegistry.h"
#include "vocoder/RealFft512.h"

namespace {

constexpr int kSize = 512;
// Each pair scales the frame by 256 (ours) or 512 (FFTW): the frame is put back this often, long
// before it could overflow.
constexpr int kPairsPerRefill = 8;

struct FftwFree {
    void operator()(void* memory) const { fftwf_free(memory); }
};

std::array<float, kSize> noiseFrame() {
    std::array<float, kSize> frame{};
    std::uint32_t state = 0x9e3779b9u;
    for (float& sample : frame) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return frame;
}

std::vector<KernelFigure> transformPair(const KernelOptions& options) {
    const int batches = options.quick ? 3 : 15;
    const int calls = options.quick ? 200 : 2000;  // of kPairsPerRefill pairs each
    const std::array<float, kSize> source = noiseFrame();

    alignas(16) std::array<float, kSize> ours{};
    const auto oursRound = [&] {
        std::copy(source.begin(), source.end(), ours.begin());
        for (int pair = 0; pair < kPairsPerRefill; ++pair) {
            realFft512(ours.data());
            inverseRealFft512(ours.data());
        }
    };

    std::unique_ptr<float, FftwFree> real(fftwf_alloc_real(kSize));
    std::unique_ptr<fftwf_complex, FftwFree> spectrum(fftwf_alloc_complex(kSize / 2 + 1));
    // Planning with FFTW_MEASURE overwrites both arrays, so the data goes in afterwards.
    const fftwf_plan forward =
        fftwf_plan_dft_r2c_1d(kSize, real.get(), spectrum.get(), FFTW_MEASURE);
    const fftwf_plan inverse =
        fftwf_plan_dft_c2r_1d(kSize, spectrum.get(), real.get(), FFTW_MEASURE);
    const auto fftwRound = [&] {
        std::copy(source.begin(), source.end(), real.get());
        for (int pair = 0; pair < kPairsPerRefill; ++pair) {
            fftwf_execute(forward);
            fftwf_execute(inverse);
        }
    };

    const auto [oursRoundNs, fftwRoundNs] =
        leastNanosecondsInTurns(batches, calls, oursRound, fftwRound);
    const double oursNs = oursRoundNs / kPairsPerRefill, fftwNs = fftwRoundNs / kPairsPerRefill;
    fftwf_destroy_plan(inverse);
    fftwf_destroy_plan(forward);

    return {
        {"kernels.fft512.pair", oursNs, "ns", "our forward and inverse 512-point real transform"},
        {"kernels.fftw512.pair", fftwNs, "ns", "FFTW's r2c and c2r of 512 points, FFTW_MEASURE"},
        {"kernels.fft512.vs_fftw", oursNs / fftwNs, "x", "ours / FFTW's: below 1 is faster"},
    };
}

}  // namespace

MARLUNE_KERNEL_MEASUREMENT(transformPair);
