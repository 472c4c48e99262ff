// The modulator of a render: any audio file libsndfile reads, as two channels at the render's rate.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct InputAudio {
    std::array<std::vector<float>, 2> channels;  // of equal length, at the render's rate
};

class AudioFileReader {
public:
    // A mono file feeds both channels, a stereo file one each; of more, the first two are taken.
    // At another rate than the render's the file is resampled, keeping its duration. Null with a
    // reason in error, naming the file, when it is missing or libsndfile cannot read it.
    static std::optional<InputAudio> read(const std::string& path, int rate, std::string& error);
};
