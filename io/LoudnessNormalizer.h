// --normalize: the render kept in memory, then written with one gain that brings it to a
// loudness target, never past a true peak of -1 dBTP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AudioFileWriter;

class LoudnessNormalizer {
public:
    static constexpr double kTruePeakCeilingDbtp = -1.0;

    explicit LoudnessNormalizer(int channels) : held(static_cast<std::size_t>(channels)) {}

    void add(const float* const* channels, int frames);
    // The gain in dB that moves the loudness to the target, lowered where the true peak would
    // pass the ceiling; 0 for a render too quiet to measure.
    static double gainDb(double loudnessLufs, double truePeakDbtp, double targetLufs);
    // Writes everything held, scaled by the gain.
    bool writeScaled(AudioFileWriter& writer, double gain, std::string& error) const;

private:
    std::vector<std::vector<float>> held;
};
