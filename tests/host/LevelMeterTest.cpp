// Peak and RMS in dBFS of signals whose levels are known by heart.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/LevelMeter.h"
#include "tests/host/Sound.h"

namespace {

TEST(LevelMeter, FullScaleSine) {
    LevelMeter meter;
    const std::vector<float> samples = sine(44100, 44100, 441, 1.0);  // whole periods
    meter.add(samples.data(), static_cast<int>(samples.size()));
    EXPECT_NEAR(meter.peakDbfs(), 0.0, 1e-6);
    EXPECT_NEAR(meter.rmsDbfs(), -3.0103, 1e-4);  // 20 log10(1 / sqrt 2)
}

// Both channels measured together: 0.5 and -0.5 throughout, then as much silence.
TEST(LevelMeter, AcrossCallsAndChannels) {
    LevelMeter meter;
    const std::vector<float> left(100, 0.5f), right(100, -0.5f), silence(200, 0.0f);
    meter.add(left.data(), 100);
    meter.add(right.data(), 100);
    EXPECT_NEAR(meter.peakDbfs(), -6.0206, 1e-4);
    EXPECT_NEAR(meter.rmsDbfs(), -6.0206, 1e-4);
    meter.add(silence.data(), 200);
    EXPECT_NEAR(meter.peakDbfs(), -6.0206, 1e-4);
    EXPECT_NEAR(meter.rmsDbfs(), -9.0309, 1e-4);  // half the power: 3.01 dB less
}

TEST(LevelMeter, SilenceAndNothingAreMinusInfinity) {
    LevelMeter empty;
    EXPECT_EQ(empty.peakDbfs(), -INFINITY);
    EXPECT_EQ(empty.rmsDbfs(), -INFINITY);
    LevelMeter silent;
    const std::vector<float> zeros(64, 0.0f);
    silent.add(zeros.data(), 64);
    EXPECT_EQ(silent.peakDbfs(), -INFINITY);
    EXPECT_EQ(silent.rmsDbfs(), -INFINITY);
}

}  // namespace
