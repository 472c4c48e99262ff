// Scaling a whole render to a loudness target.
#include "io/LoudnessNormalizer.h"

#include <algorithm>
#include <cmath>

#include "io/AudioFileWriter.h"

// Samples pile up per channel as blocks arrive, and writeScaled later sends them out through a
// small scratch block, leaving the held ones unchanged. The gain comes from gainDb, which sees
// only the levels passed to it.
void LoudnessNormalizer::add(const float* const* channels, int frames) {
    for (std::size_t c = 0; c < held.size(); ++c)
        held[c].insert(held[c].end(), channels[c], channels[c] + frames);
}

double LoudnessNormalizer::gainDb(double loudnessLufs, double truePeakDbtp, double targetLufs) {
    if (!std::isfinite(loudnessLufs)) return 0.0;
    // For a target of -14, a loudness of -20 and a true peak of -3, the gain wanted is 6 dB, but
    // the ceiling allows -1 - (-3) = 2, so 2 is returned.
    const double gain = targetLufs - loudnessLufs;
    return std::isfinite(truePeakDbtp) ? std::min(gain, kTruePeakCeilingDbtp - truePeakDbtp)
                                       : gain;
}

bool LoudnessNormalizer::writeScaled(AudioFileWriter& writer, double gain,
                                     std::string& error) const {
    constexpr std::size_t kBlockFrames = 4096;
    const auto factor = static_cast<float>(std::pow(10.0, gain / 20.0));
    const std::size_t frames = held.empty() ? 0 : held[0].size();
    std::vector<std::vector<float>> block(held.size(), std::vector<float>(kBlockFrames));
    std::vector<const float*> pointers(held.size());
    for (std::size_t start = 0; start < frames; start += kBlockFrames) {
        // The last block may be shorter: 10000 frames go out as 4096, 4096 and 1808.
        const std::size_t count = std::min(kBlockFrames, frames - start);
        for (std::size_t c = 0; c < held.size(); ++c) {
            for (std::size_t i = 0; i < count; ++i) block[c][i] = held[c][start + i] * factor;
            pointers[c] = block[c].data();
        }
        if (!writer.write(pointers.data(), static_cast<int>(count), error)) return false;
    }
    return true;
}
