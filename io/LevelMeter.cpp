// Full scale is 1.0: a sine of amplitude 1 peaks at 0 dBFS with an RMS of -3.01 dBFS, and a
// 1 kHz sine of amplitude 1 in both channels of a stereo file measures 0 LUFS.
#include "io/LevelMeter.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

// Running totals for sample peak, squares and full-scale samples are kept here, while loudness and
// true peak are left to libebur128, which gets the same samples interleaved. Each call to add
// updates both sides, and the const getters derive their figures from the state on demand. Linear
// values go through decibels: 0.5 gives -6.02, and zero gives minus infinity.
double decibels(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude)
                           : -std::numeric_limits<double>::infinity();
}

}  // namespace

void LevelMeter::Free::operator()(ebur128_state* state) const { ebur128_destroy(&state); }

// The two mode flags are what loudnessLufs and truePeakDbtp depend on: libebur128 refuses a query
// whose mode was not asked for here.
LevelMeter::LevelMeter(int channels, int rate)
    : channelCount(channels),
      loudness(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                            EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)) {
    if (!loudness) throw std::bad_alloc();
    // A mono file is heard on both speakers: counted twice, as the same sound in stereo is.
    if (channels == 1) ebur128_set_channel(loudness.get(), 0, EBUR128_DUAL_MONO);
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::add(const float* const* channels, int frames) {
    // A negative count would become a huge size in the resize below.
    if (frames <= 0) return;
    interleaved.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount));
    for (int c = 0; c < channelCount; ++c) {
        const float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float sample = samples[i];
            const float magnitude = std::fabs(sample);
            if (magnitude > peak) peak = magnitude;
            if (magnitude >= kFullScale) {
                const auto frame = static_cast<std::int64_t>(framesMeasured) + i;
                // Channels are scanned one after another, so a later one can hold the earlier
                // frame: channel 0 clipping at 50, then channel 1 at 10, leaves 10.
                if (firstFullScale < 0 || frame < firstFullScale) firstFullScale = frame;
                ++fullScaleCount;
            }
            sumOfSquares += static_cast<double>(sample) * sample;
            // In stereo, frame 3 of channel 1 lands at 3 * 2 + 1 = 7.
            interleaved[static_cast<std::size_t>(i) * static_cast<std::size_t>(channelCount) +
                        static_cast<std::size_t>(c)] = sample;
        }
    }
    ebur128_add_frames_float(loudness.get(), interleaved.data(), static_cast<std::size_t>(frames));
    samplesMeasured += static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channelCount);
    // Advanced only after the loop, which uses it as the number of the block's first frame.
    framesMeasured += static_cast<std::uint64_t>(frames);
}

double LevelMeter::peakDbfs() const { return decibels(peak); }

double LevelMeter::rmsDbfs() const {
    return samplesMeasured
               ? decibels(std::sqrt(sumOfSquares / static_cast<double>(samplesMeasured)))
               : decibels(0.0);
}

double LevelMeter::loudnessLufs() const {
    double lufs = 0.0;
    if (ebur128_loudness_global(loudness.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return -std::numeric_limits<double>::infinity();
    return lufs;
}

// The channels' peaks are compared as linear amplitudes, and only the highest is converted.
double LevelMeter::truePeakDbtp() const {
    double highest = 0.0;
    for (int c = 0; c < channelCount; ++c) {
        double channelPeak = 0.0;
        if (ebur128_true_peak(loudness.get(), static_cast<unsigned>(c), &channelPeak) ==
                EBUR128_SUCCESS &&
            channelPeak > highest)
            highest = channelPeak;
    }
    return decibels(highest);
}
