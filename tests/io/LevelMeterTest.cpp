// Levels of signals whose values are known by heart: peak and RMS in dBFS, loudness in LUFS,
// true peak in dBTP, and the samples at full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "io/LevelMeter.h"
#include "tests/support/Sound.h"

namespace {

void addAll(LevelMeter& meter, const std::vector<const float*>& channels, int frames) {
    meter.add(channels.data(), frames);
}

TEST(LevelMeter, FullScaleSine) {
    LevelMeter meter(1, 44100);
    const std::vector<float> samples = sine(44100, 44100, 441, 1.0);  // whole periods
    addAll(meter, {samples.data()}, static_cast<int>(samples.size()));
    EXPECT_NEAR(meter.peakDbfs(), 0.0, 1e-6);
    EXPECT_NEAR(meter.rmsDbfs(), -3.0103, 1e-4);  // 20 log10(1 / sqrt 2)
}

// Both channels measured together: 0.5 and -0.5 throughout, then as much silence.
TEST(LevelMeter, AcrossCallsAndChannels) {
    LevelMeter meter(2, 44100);
    const std::vector<float> left(100, 0.5f), right(100, -0.5f), silence(100, 0.0f);
    addAll(meter, {left.data(), right.data()}, 100);
    EXPECT_NEAR(meter.peakDbfs(), -6.0206, 1e-4);
    EXPECT_NEAR(meter.rmsDbfs(), -6.0206, 1e-4);
    addAll(meter, {silence.data(), silence.data()}, 100);
    EXPECT_NEAR(meter.peakDbfs(), -6.0206, 1e-4);
    EXPECT_NEAR(meter.rmsDbfs(), -9.0309, 1e-4);  // half the power: 3.01 dB less
}

// The loudness reference: a 1 kHz sine in both channels of a stereo file measures its peak
// level in LUFS; a mono file counts its one channel twice and measures the same.
TEST(LevelMeter, LoudnessAndTruePeakOfAOneKilohertzSine) {
    const std::vector<float> tone = sine(3 * 48000, 48000, 1000, 0.1);  // -20 dBFS
    LevelMeter stereo(2, 48000);
    addAll(stereo, {tone.data(), tone.data()}, static_cast<int>(tone.size()));
    EXPECT_NEAR(stereo.loudnessLufs(), -20.0, 0.05);
    EXPECT_NEAR(stereo.truePeakDbtp(), -20.0, 0.05);
    LevelMeter mono(1, 48000);
    addAll(mono, {tone.data()}, static_cast<int>(tone.size()));
    EXPECT_NEAR(mono.loudnessLufs(), -20.0, 0.05);
}

// Between the samples of a sine at a quarter of the rate, a phase of 45 degrees puts every
// sample at 0.707 of the wave's real peak: the true peak is 3 dB above the sample peak.
TEST(LevelMeter, TruePeakFindsThePeakBetweenSamples) {
    std::vector<float> wave(48000);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<float>(0.5 * std::sin(M_PI / 2 * static_cast<double>(i) + M_PI / 4));
    LevelMeter meter(1, 48000);
    addAll(meter, {wave.data()}, static_cast<int>(wave.size()));
    EXPECT_NEAR(meter.peakDbfs(), -9.03, 0.01);
    EXPECT_NEAR(meter.truePeakDbtp(), -6.02, 0.2);
}

TEST(LevelMeter, CountsSamplesAtFullScaleAndFindsTheFirst) {
    std::vector<float> left(1000, 0.5f), right(1000, 0.5f);
    left[700] = 1.0f;
    right[300] = -0.9995f;
    right[301] = 0.9989f;  // just under full scale: the soft clip's ceiling is 0.99375
    LevelMeter meter(2, 1000);
    addAll(meter, {left.data(), right.data()}, 500);
    addAll(meter, {left.data() + 500, right.data() + 500}, 500);
    EXPECT_EQ(meter.fullScaleSamples(), 2);
    EXPECT_EQ(meter.firstFullScaleFrame(), 300);
}

TEST(LevelMeter, SilenceAndNothingAreMinusInfinity) {
    LevelMeter empty(2, 44100);
    EXPECT_EQ(empty.peakDbfs(), -INFINITY);
    EXPECT_EQ(empty.rmsDbfs(), -INFINITY);
    EXPECT_EQ(empty.loudnessLufs(), -INFINITY);
    EXPECT_EQ(empty.truePeakDbtp(), -INFINITY);
    EXPECT_EQ(empty.firstFullScaleFrame(), -1);
    LevelMeter silent(1, 44100);
    const std::vector<float> zeros(44100, 0.0f);
    addAll(silent, {zeros.data()}, 44100);
    EXPECT_EQ(silent.peakDbfs(), -INFINITY);
    EXPECT_EQ(silent.loudnessLufs(), -INFINITY);
}

}  // namespace
