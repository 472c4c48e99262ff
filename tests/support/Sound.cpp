// Whole files at once: the tests' sounds last seconds.
#include "tests/support/Sound.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

void writeSound(const std::filesystem::path& path, int rate, const Channels& channels, int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    // The first channel sets the length for all, so there must be at least one channel and no
    // other may be shorter.
    const std::size_t frames = channels[0].size();
    std::vector<float> interleaved(frames * channels.size());
    // Samples are stored frame by frame: with two channels, frame 3 of channel 1 goes to 3 * 2 + 1
    // = 7.
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < channels.size(); ++channel)
            interleaved[frame * channels.size() + channel] = channels[channel][frame];
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    // Closing also completes the file's header, so the file is whole only after this.
    sf_close(file);
}

Sound readSound(const std::filesystem::path& path) {
    // libsndfile wants the format field zero before it opens a file for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    const auto frames = static_cast<std::size_t>(info.frames);
    const auto count = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(frames * count);
    // Fewer frames may arrive than the header promises. The channels are sized by what was read,
    // so no made-up silence follows the sound.
    const auto got = static_cast<std::size_t>(
        sf_readf_float(file, interleaved.data(), static_cast<sf_count_t>(frames)));
    sf_close(file);
    Sound sound{info.samplerate, info.format, Channels(count, std::vector<float>(got))};
    for (std::size_t frame = 0; frame < got; ++frame)
        for (std::size_t channel = 0; channel < count; ++channel)
            sound.channels[channel][frame] = interleaved[frame * count + channel];
    return sound;
}

std::vector<float> sine(std::size_t frames, double rate, double hz, double amplitude) {
    std::vector<float> samples(frames);
    // The phase is computed from the index in double precision, not summed, so no error builds up
    // over long sounds. At rate 44100, 11025 Hz and amplitude 0.5 the samples run 0, 0.5, 0, -0.5,
    // up to rounding.
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return samples;
}
