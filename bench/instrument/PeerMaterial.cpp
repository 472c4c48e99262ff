// Naive saws are enough here: the peers' cost does not hang on the carrier's aliasing.
#include "bench/instrument/PeerMaterial.h"

#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/instrument/HeldChordRun.h"

namespace {

// Renders the two-channel file chunk by chunk: one saw per chord note summed on the first channel,
// the looped noise copied to the second. The saws' phases live outside the chunk loop, so the
// chord runs on without a jump from one chunk to the next. A failure to open, write or close
// answers false with the reason in error.
constexpr double kChordPeak = 0.5;  // of the eight saws together
constexpr std::int64_t kChunk = 4096;

}  // namespace

bool writePeerMaterial(const std::string& path, double seconds, int sampleRate,
                       const NoiseLoop& voice, std::string& error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }

    std::array<double, HeldChordRun::kNotes.size()> phase{}, step{};
    // Cycles per frame, from MIDI note 69 at 440 Hz and twelve notes to the octave: note 57 is 220
    // Hz, about 0.00499 at 44100 Hz.
    for (std::size_t i = 0; i < step.size(); ++i)
        step[i] = 440.0 * std::pow(2.0, (HeldChordRun::kNotes[i] - 69) / 12.0) / sampleRate;
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * sampleRate));
    std::vector<float> interleaved(2 * kChunk);
    bool written = true;
    for (std::int64_t done = 0; done < frames && written; done += kChunk) {
        const std::int64_t count = std::min(kChunk, frames - done);
        // at() hands out NoiseLoop::kMaxBlock frames in one piece, so kChunk must not exceed that.
        const float* noise = voice.at(done);
        for (std::int64_t f = 0; f < count; ++f) {
            double chord = 0.0;
            for (std::size_t i = 0; i < phase.size(); ++i) {
                chord += 2.0 * phase[i] - 1.0;
                phase[i] += step[i];
                if (phase[i] >= 1.0) phase[i] -= 1.0;
            }
            // Each saw stays within ±1, so dividing by their number keeps the sum within
            // ±kChordPeak even when all peak together.
            interleaved[2 * f] = static_cast<float>(chord * kChordPeak / phase.size());
            interleaved[2 * f + 1] = noise[f];
        }
        written = sf_writef_float(file, interleaved.data(), count) == count;
    }
    if (!written) error = path + ": " + sf_strerror(file);
    // The file is closed after a failed write too, but then the write's error is the one kept.
    if (sf_close(file) != 0 && written) {
        error = path + ": cannot be completed";
        written = false;
    }
    return written;
}
