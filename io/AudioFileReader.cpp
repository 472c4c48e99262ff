// The whole file is read into memory: a modulator is seconds or minutes long, not hours.
#include "io/InputFile.h"
#include "io/AudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Past this the modulator would not fit in memory: about 100 minutes at 44100 Hz, 2 GiB of
// two-channel floats.
constexpr std::size_t kMaxFrames = std::size_t{1} << 28;
constexpr sf_count_t kBlockFrames = 1024;

// A sample the vocoder can take: NaN as silence, and nothing so large that the converter's sums
// overflow (+120 dBFS is far beyond any recording).
float usable(float sample) {
    constexpr float kLimit = 1e6f;
    if (!(sample == sample)) return 0.0f;
    return sample > kLimit ? kLimit : sample < -kLimit ? -kLimit : sample;
}

}  // namespace

std::optional<InputAudio> AudioFileReader::read(const std::string& path, int rate,
                                                std::string& error) {
    if (!checkInputFile(path, error)) return std::nullopt;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = path + ": not an audio file that can be read: " + sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        error = path + ": the file announces " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz";
        return std::nullopt;
    }

    // Read to the end rather than trusting the header's length: a streamed FLAC announces
    // SF_COUNT_MAX frames, a damaged file any number.
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::size_t right = channels > 1 ? 1 : 0;
    std::vector<float> block(channels * static_cast<std::size_t>(kBlockFrames));
    std::vector<float> stereo;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), kBlockFrames);
        if (got <= 0) break;
        if (stereo.size() / 2 + static_cast<std::size_t>(got) > kMaxFrames) {
            error = path + ": too long for a modulator: more than " + std::to_string(kMaxFrames) +
                    " frames";
            return std::nullopt;
        }
        for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame) {
            stereo.push_back(usable(block[frame * channels]));
            stereo.push_back(usable(block[frame * channels + right]));
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = path + ": cannot be read: " + sf_strerror(file.get());
        return std::nullopt;
    }
    const std::size_t frames = stereo.size() / 2;

    if (info.samplerate != rate && frames > 0) {
        const double ratio = static_cast<double>(rate) / info.samplerate;
        // Checked before the output is allocated, which at such a ratio could be gigabytes.
        if (!src_is_valid_ratio(ratio)) {
            error = path + ": cannot be resampled from " + std::to_string(info.samplerate) +
                    " Hz to " + std::to_string(rate) + " Hz: the rates are over 256 times apart";
            return std::nullopt;
        }
        if (frames * ratio > static_cast<double>(kMaxFrames)) {
            error = path + ": too long for a modulator: more than " + std::to_string(kMaxFrames) +
                    " frames at " + std::to_string(rate) + " Hz";
            return std::nullopt;
        }
        const auto resampledFrames = static_cast<std::size_t>(std::llround(frames * ratio));
        // Room for what the converter may give beyond the rounded length; the rest is cut.
        std::vector<float> resampled(2 * (resampledFrames + 16));
        SRC_DATA data{};
        data.data_in = stereo.data();
        data.input_frames = static_cast<long>(frames);
        data.data_out = resampled.data();
        data.output_frames = static_cast<long>(resampled.size() / 2);
        data.src_ratio = ratio;
        const int result = src_simple(&data, SRC_SINC_BEST_QUALITY, 2);
        if (result != 0) {
            error = path + ": cannot be resampled from " + std::to_string(info.samplerate) +
                    " Hz to " + std::to_string(rate) + " Hz: " + src_strerror(result);
            return std::nullopt;
        }
        resampled.resize(2 * resampledFrames);  // zeros where the converter gave less
        stereo = std::move(resampled);
    }

    InputAudio audio;
    const std::size_t length = stereo.size() / 2;
    for (auto& channel : audio.channels) channel.resize(length);
    for (std::size_t frame = 0; frame < length; ++frame) {
        audio.channels[0][frame] = stereo[2 * frame];
        audio.channels[1][frame] = stereo[2 * frame + 1];
    }
    return audio;
}
