// The whole file is read into memory: a modulator is seconds or minutes long, not hours.
#include "host/InputFile.h"
#include "host/AudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Lets unique_ptr close the file on every return; it is not called for a null handle.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Two channels interleaved from frames of `channels` interleaved samples.
std::vector<float> firstTwoChannels(const std::vector<float>& samples, int channels,
                                    std::size_t frames) {
    std::vector<float> stereo(2 * frames);
    const std::size_t step = static_cast<std::size_t>(channels);
    // Mono reads the same sample for both sides. With six channels, frame 2 takes samples 12 and
    // 13 and leaves the other four.
    const std::size_t right = channels > 1 ? 1 : 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        stereo[2 * frame] = samples[frame * step];
        stereo[2 * frame + 1] = samples[frame * step + right];
    }
    return stereo;
}

}  // namespace

// Gives two channels at the requested rate, whatever the file holds. On failure it returns nothing
// and the reason is in error.
std::optional<InputAudio> AudioFileReader::read(const std::string& path, int rate,
                                                std::string& error) {
    if (!checkInputFile(path, error)) return std::nullopt;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // There is no handle after a failed open, so libsndfile is asked with null for its last
        // open error.
        error = path + ": not an audio file that can be read: " + sf_strerror(nullptr);
        return std::nullopt;
    }
    // The later steps rest on these bounds: the sample rate is a divisor, and a negative frame
    // count would become a huge size when made unsigned.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        error = path + ": the file announces " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz";
        return std::nullopt;
    }

    const auto frames = static_cast<std::size_t>(info.frames);
    std::vector<float> samples(frames * static_cast<std::size_t>(info.channels));
    // Counts frames, not samples: 100 stereo frames fill 200 floats.
    const sf_count_t got = sf_readf_float(file.get(), samples.data(), info.frames);
    // A short read is refused; otherwise the zeros left in the buffer would pass for silence at
    // the end.
    if (got != info.frames) {
        error = path + ": cannot be read: " + std::to_string(got) + " of " +
                std::to_string(info.frames) + " frames, " + sf_strerror(file.get());
        return std::nullopt;
    }
    std::vector<float> stereo = firstTwoChannels(samples, info.channels, frames);

    // A file without frames skips the converter and comes back as two empty channels.
    if (info.samplerate != rate && frames > 0) {
        const double ratio = static_cast<double>(rate) / info.samplerate;
        // 48000 frames going from 48000 to 44100 Hz have a ratio of 0.91875 and become 44100
        // frames; the buffer then has room for 44116.
        const auto resampledFrames = static_cast<std::size_t>(std::llround(frames * ratio));
        // Room for what the converter may give beyond the rounded length; the rest is cut.
        std::vector<float> resampled(2 * (resampledFrames + 16));
        SRC_DATA data{};
        data.data_in = stereo.data();
        data.input_frames = static_cast<long>(frames);
        data.data_out = resampled.data();
        // The room is given in frames, so the interleaved size is halved.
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
    // Taken from the buffer, because resampling may have changed the number of frames.
    const std::size_t length = stereo.size() / 2;
    for (auto& channel : audio.channels) channel.resize(length);
    for (std::size_t frame = 0; frame < length; ++frame) {
        audio.channels[0][frame] = stereo[2 * frame];
        audio.channels[1][frame] = stereo[2 * frame + 1];
    }
    return audio;
}
