// Levels of everything written, over all channels: sample peak and RMS in dBFS, integrated
// loudness (EBU R128) in LUFS, true peak in dBTP, and the samples at full scale.
#pragma once

#include <ebur128.h>

#include <cstdint>
#include <memory>
#include <vector>

class LevelMeter {
public:
    // The output stage's soft clip never goes past 0.99375 while it is gentle (up to an input of
    // 1.5); a sample at this magnitude or more has been clipped flat.
    static constexpr float kFullScale = 0.999f;

    // Throws std::bad_alloc when the loudness meter cannot be made.
    LevelMeter(int channels, int rate);
    ~LevelMeter();
    LevelMeter(const LevelMeter&) = delete;
    LevelMeter& operator=(const LevelMeter&) = delete;

    // One block: frames samples of each channel.
    void add(const float* const* channels, int frames);

    // Minus infinity for silence or nothing measured.
    double peakDbfs() const;
    double rmsDbfs() const;
    // Minus infinity for anything too quiet or too short to gate (under 400 ms).
    double loudnessLufs() const;
    double truePeakDbtp() const;
    std::int64_t fullScaleSamples() const { return fullScaleCount; }
    // The frame of the first sample at full scale; -1 when there is none.
    std::int64_t firstFullScaleFrame() const { return firstFullScale; }

private:
    struct Free {
        void operator()(ebur128_state* state) const;
    };

    int channelCount;
    std::unique_ptr<ebur128_state, Free> loudness;
    std::vector<float> interleaved;
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    std::uint64_t samplesMeasured = 0;
    std::uint64_t framesMeasured = 0;
    std::int64_t fullScaleCount = 0;
    std::int64_t firstFullScale = -1;
};
