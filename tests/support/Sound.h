// A sound for the render's tests, and the audio files it is written to and read from.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <vector>

using Channels = std::vector<std::vector<float>>;

struct Sound {
    int rate = 0;
    int format = 0;  // SF_FORMAT_* major | subtype
    Channels channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Channels of equal length; 32-bit float WAV unless format says otherwise.
void writeSound(const std::filesystem::path& path, int rate, const Channels& channels,
                int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT);
// A sound with no channels when the file does not open.
Sound readSound(const std::filesystem::path& path);
std::vector<float> sine(std::size_t frames, double rate, double hz, double amplitude);
