// The vocoder module: timing, envelope shaping, settings, the high-pass and the output mix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "tests/vocoder/VocoderRig.h"

namespace {

// The periodic Hann window and its square root, in double precision.
double hann(int n) { return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / 512.0); }
double sqrtHann(int n) { return std::sqrt(hann(n)); }

double softClip(double x) { return x > 1.5 ? 1.0 : (x < -1.5 ? -1.0 : x - 0.15 * x * x * x); }

// Magnitudes of bins 0..256 of the Hann-windowed frame m[from .. from + 511], directly.
std::vector<double> windowedMagnitudes(const Signal& m, std::size_t from) {
    std::vector<double> magnitudes(257, 0.0);
    for (int k = 1; k <= 255; ++k) {
        double re = 0.0, im = 0.0;
        for (int n = 0; n < 512; ++n) {
            const double angle = 2.0 * std::numbers::pi * ((k * n) % 512) / 512.0;
            re += m[from + static_cast<std::size_t>(n)] * hann(n) * std::cos(angle);
            im += m[from + static_cast<std::size_t>(n)] * hann(n) * std::sin(angle);
        }
        magnitudes[static_cast<std::size_t>(k)] = std::hypot(re, im);
    }
    return magnitudes;
}

std::vector<float> envelopeOf(const MoVocoder& vocoder) {
    return std::vector<float>(vocoder.getModEnvelope(), vocoder.getModEnvelope() + 257);
}

std::vector<float> targetsOf(const MoVocoder& vocoder) {
    return std::vector<float>(vocoder.getBandTargets(), vocoder.getBandTargets() + 257);
}

// ---- Timing ----

TEST(VocoderTiming, VocodedComponentIsSilentForTheFirst512Samples) {
    VocoderRig rig;
    rig.set(param::MixDVocVol, 1.0f);
    const Signal output = rig.run(noise(2048, 0.5f, 1), noise(2048, 0.5f, 2));
    for (std::size_t n = 0; n < 512; ++n) ASSERT_EQ(output[n], 0.0f) << n;
    float loudest = 0.0f;
    for (std::size_t n = 512; n < 768; ++n) loudest = std::max(loudest, std::fabs(output[n]));
    EXPECT_GT(loudest, 1e-3f);
}

// A carrier impulse at 2000 lies in the frames starting at 1536 and 1792. The spectral gains are
// zero-phase, so it comes back as a peak at exactly 2512, and nothing leaves the ring before the
// first of those frames does, at 1536 + 512.
TEST(VocoderTiming, AnImpulseComesBackExactly512SamplesLater) {
    VocoderRig rig;
    rig.set(param::MixDVocVol, 1.0f);
    Signal carrier = silence(4096);
    carrier[2000] = 1.0f;
    const Signal output = rig.run(carrier, noise(4096, 0.05f, 3));
    std::size_t peak = 0;
    for (std::size_t n = 0; n < output.size(); ++n) {
        if (n < 2048) {
            ASSERT_EQ(output[n], 0.0f) << n;
        }
        if (std::fabs(output[n]) > std::fabs(output[peak])) peak = n;
    }
    EXPECT_EQ(peak, 2512u);
}

TEST(VocoderTiming, DryCarrierAndModulatorHaveNoLag) {
    const Signal carrier = noise(1500, 0.8f, 4);
    Signal modulator = noise(1500, 0.8f, 5);
    std::fill_n(modulator.begin(), 10, 0.0f);  // silence comes out as the filter's 1e-30
    {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 0.0f);
        rig.set(param::MixCarVol, 1.0f);
        const Signal output = rig.run(carrier, modulator);
        for (std::size_t n = 0; n < output.size(); ++n) ASSERT_EQ(output[n], carrier[n]) << n;
    }
    {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 0.0f);
        rig.set(param::MixModVol, 1.0f);
        rig.set(param::HPF, 0.0f);  // the high-pass passes the modulator, plus its 1e-30
        const Signal output = rig.run(carrier, modulator);
        for (std::size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ(output[n], modulator[n] + 1e-30f) << n;
    }
}

TEST(VocoderTiming, OneSampleSubBlocksGiveTheSameOutput) {
    const Signal carrier = harmonics(4096, 220.0, 20, 0.05f) + noise(4096, 0.1f, 6);
    const Signal left = noise(4096, 0.3f, 7), right = sine(4096, 700.0, 0.5f);
    Signal reference;
    for (const std::vector<int>& blocks : {std::vector<int>{1}, {96}, {256, 7, 200, 1, 88}}) {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 1.0f);
        rig.set(param::MixCarVol, 0.2f);
        rig.set(param::MixModVol, 0.3f);
        rig.set(param::HPF, 0.7f);
        rig.set(param::Mangle, 0.4f);
        rig.set(param::Intensity, 0.8f);
        const Signal output = rig.run(carrier, left, right, blocks);
        if (reference.empty()) {
            reference = output;
            continue;
        }
        for (std::size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ(output[n], reference[n]) << blocks[0] << ": " << n;
    }
}

// ---- Envelope shaping ----

// Harmonics of 187.5 Hz sit on every second bin; the modulator's 1500 Hz is bin 16, harmonic 8.
TEST(VocoderShaping, SineModulatorPullsTheHarmonicCarrierToItsFrequency) {
    constexpr std::size_t kLength = 24576;
    VocoderRig rig;
    rig.set(param::MixDVocVol, 1.0f);
    const Signal output =
        rig.run(harmonics(kLength, 187.5, 60, 0.02f), sine(kLength, 1500.0, 0.5f));
    const double formant = amplitudeAt(output, 16384, 8192, 1500.0);
    EXPECT_GT(formant, 0.01);
    for (int h : {2, 4, 16, 32, 48})
        EXPECT_LT(amplitudeAt(output, 16384, 8192, 187.5 * h) * 100.0, formant) << h;
}

// After one frame with "Follow" 1 the envelope is that frame's; with single bins the targets are
// the envelope read at k + 1 + shiftBins (the band fill leaves each bin the next one's value).
TEST(VocoderShaping, ShiftMovesTheTargetsByWholeBins) {
    const Signal modulator = noise(512, 0.05f, 8);
    const auto framed = [&](float shift) {
        auto rig = std::make_unique<VocoderRig>();
        rig->set(param::Follow, 1.0f);
        rig->set(param::Shift, shift);
        rig->run(silence(512), modulator);
        return rig;
    };
    const auto unshifted = framed(0.5f);
    const std::vector<float> envelope = envelopeOf(unshifted->vocoder);
    const std::vector<float> plain = targetsOf(unshifted->vocoder);
    EXPECT_EQ(unshifted->vocoder.getShiftBins(), 0);
    for (int k = 1; k <= 254; ++k)
        ASSERT_EQ(plain[static_cast<std::size_t>(k)], envelope[static_cast<std::size_t>(k + 1)])
            << k;
    EXPECT_EQ(plain[255], envelope[255]);

    const struct {
        float shift;
        int bins;
    } cases[] = {{0.0f, 8}, {0.25f, 4}, {0.74f, -3}, {1.0f, -8}};
    for (const auto& c : cases) {
        const auto shifted = framed(c.shift);
        EXPECT_EQ(shifted->vocoder.getShiftBins(), c.bins) << c.shift;
        EXPECT_EQ(envelopeOf(shifted->vocoder), envelope) << c.shift;
        const std::vector<float> targets = targetsOf(shifted->vocoder);
        for (int k = 1; k <= 254; ++k) {
            const int source = k + c.bins;  // bin k takes what bin k + shiftBins had unshifted
            if (source >= 1 && source <= 254) {
                ASSERT_EQ(targets[static_cast<std::size_t>(k)],
                          plain[static_cast<std::size_t>(source)])
                    << c.shift << ", " << k;
            } else {  // the envelope index sticks at bins 1 and 255
                ASSERT_EQ(targets[static_cast<std::size_t>(k)], envelope[source < 1 ? 1u : 255u])
                    << c.shift << ", " << k;
            }
        }
        EXPECT_EQ(targets[255],
                  envelope[static_cast<std::size_t>(std::clamp(255 + c.bins, 1, 255))])
            << c.shift;
    }
}

// The modulator envelope after one frame with "Follow" 1 is the saturated magnitude of that frame,
// taken after the groups were reversed.
TEST(VocoderShaping, MangleReversesWholeGroupsOfTheEnvelope) {
    const Signal modulator = noise(512, 0.05f, 9);
    const std::vector<double> magnitudes = windowedMagnitudes(modulator, 0);
    const struct {
        float mangle;
        int size;
    } cases[] = {{0.0f, 0},  {0.0156f, 0}, {1.0f / 64.0f, 1}, {2.0f / 64.0f, 2},
                 {0.3f, 19}, {0.5f, 32},   {1.0f, 64}};
    for (const auto& c : cases) {
        VocoderRig rig;
        rig.set(param::Follow, 1.0f);
        rig.set(param::Mangle, c.mangle);
        rig.run(silence(512), modulator);
        EXPECT_EQ(rig.vocoder.getMangleSize(), c.size) << c.mangle;

        std::vector<int> source(256);
        for (int k = 0; k < 256; ++k) source[static_cast<std::size_t>(k)] = k;
        if (c.size != 0) {
            for (int j = 1; j + c.size < 255; j += c.size)
                std::reverse(source.begin() + j, source.begin() + j + c.size);
        }
        for (int k = 1; k <= 255; ++k) {
            const double expected = std::max(
                40.0 *
                    softClip(
                        magnitudes[static_cast<std::size_t>(source[static_cast<std::size_t>(k)])] /
                        40.0),
                1e-4);
            ASSERT_NEAR(rig.vocoder.getModEnvelope()[k], expected, 1e-5 * expected)
                << c.mangle << ", bin " << k;
        }
    }

    // At 64: bins 1..192 in three reversed groups, 193..255 in order.
    VocoderRig rig;
    rig.set(param::Follow, 1.0f);
    rig.set(param::Mangle, 1.0f);
    rig.run(silence(512), modulator);
    const struct {
        int bin, from;
    } moved[] = {{1, 64},    {64, 1},    {65, 128},  {128, 65},
                 {129, 192}, {192, 129}, {193, 193}, {255, 255}};
    for (const auto& m : moved) {
        const double expected =
            40.0 * softClip(magnitudes[static_cast<std::size_t>(m.from)] / 40.0);
        EXPECT_NEAR(rig.vocoder.getModEnvelope()[m.bin], expected, 1e-5 * expected) << m.bin;
    }
}

// Bands of G bins: band b averages the envelope over bins bG + 1 .. (b + 1)G and fills the targets
// bG .. (b + 1)G - 1 (its closing bin goes to the next band); the last band averages up to 255 and
// fills up to 254, and bin 255 keeps its own value.
TEST(VocoderShaping, IntensitySetsTheBandWidth) {
    const Signal modulator = noise(512, 0.05f, 10);
    const struct {
        float intensity;
        int groupSize;
    } cases[] = {{0.0f, 16}, {0.25f, 9}, {0.45f, 3}, {0.5f, 1}, {1.0f, 1}};
    for (const auto& c : cases) {
        VocoderRig rig;
        rig.set(param::Follow, 1.0f);
        rig.set(param::Intensity, c.intensity);
        rig.run(silence(512), modulator);
        const float* envelope = rig.vocoder.getModEnvelope();
        const float* targets = rig.vocoder.getBandTargets();
        const int g = c.groupSize;
        for (int band = 0; band * g + 1 <= 255; ++band) {
            const int first = band * g + 1;
            const int last = std::min(first + g - 1, 255);
            double sum = 0.0;
            for (int k = first; k <= last; ++k) sum += envelope[k];
            const double average = sum / (last - first + 1);
            for (int k = std::max(first - 1, 1); k <= std::min(last - 1, 254); ++k)
                ASSERT_NEAR(targets[k], average, 1e-6 * average) << c.intensity << ", bin " << k;
        }
        EXPECT_EQ(targets[255], envelope[255]) << c.intensity;
    }
}

// A carrier of two partials 40 dB apart under a modulator with both at one level: without
// whitening the output keeps the carrier's balance, fully whitened it takes the modulator's.
TEST(VocoderShaping, FullIntensityWhitensTheCarrier) {
    constexpr std::size_t kLength = 16384;
    const double low = 20 * kBinHz, high = 60 * kBinHz;
    const Signal carrier = sine(kLength, low, 0.1f) + sine(kLength, high, 0.001f);
    const Signal modulator = sine(kLength, low, 0.05f) + sine(kLength, high, 0.05f);
    const struct {
        float intensity;
        double lowest, highest;  // of the low partial's amplitude over the high one's
    } cases[] = {
        // 100 from the carrier times 1.13 from the equaliser (1 at bin 20, 0.886 at bin 60)
        {0.0f, 95.0, 130.0},
        {0.5f, 95.0, 130.0},
        {0.75f, 5.0, 20.0},  // each bin divided by half its envelope plus a half
        {1.0f, 0.95, 1.35},  // only the equaliser's 1.13 is left
    };
    for (const auto& c : cases) {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 1.0f);
        rig.set(param::Follow, 1.0f);
        rig.set(param::Intensity, c.intensity);
        const Signal output = rig.run(carrier, modulator);
        const double ratio =
            amplitudeAt(output, 8192, 8192, low) / amplitudeAt(output, 8192, 8192, high);
        EXPECT_GT(ratio, c.lowest) << c.intensity;
        EXPECT_LT(ratio, c.highest) << c.intensity;
    }
}

// With no modulator the envelope sits at its floor, so each bin of the carrier is scaled by 1e-4
// (1 on the equaliser's flat part, where a 1500 Hz sine lies) and the overlap-add of the two
// windows, times 0.0039 * 256.
TEST(VocoderShaping, SilentModulatorLeavesTheCarrierScaledByTheFloor) {
    constexpr std::size_t kLength = 4096;
    const Signal carrier = sine(kLength, 1500.0, 0.5f);
    for (float intensity : {0.0f, 0.5f}) {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 1.0f);
        rig.set(param::Intensity, intensity);
        const Signal output = rig.run(carrier, silence(kLength));
        for (int k = 1; k <= 255; ++k) ASSERT_EQ(rig.vocoder.getModEnvelope()[k], 1e-4f);
        for (std::size_t n = 1024; n < kLength; ++n) {
            const int k = static_cast<int>((n - 512) % 256);
            const double windows = hann(k) + sqrtHann(256 + k) * sqrtHann(255 - k);
            const double expected = 1e-4 * 0.0039 * 256.0 * windows * carrier[n - 512];
            ASSERT_NEAR(output[n], expected, 1e-3 * 1e-4 * 0.5) << intensity << ", " << n;
        }
    }
}

TEST(VocoderShaping, FollowZeroKeepsTheEnvelopesAtTheirFloor) {
    VocoderRig rig;
    rig.set(param::Follow, 0.0f);
    rig.run(noise(4096, 1.0f, 11), noise(4096, 1.0f, 12));
    for (int k = 0; k <= 256; ++k) {
        ASSERT_EQ(rig.vocoder.getModEnvelope()[k], 1e-4f) << k;
        ASSERT_EQ(rig.vocoder.getCarEnvelope()[k], 1e-4f) << k;
    }
}

// ---- Settings ----

// Expected gains worked out in single precision from the anchors, the interpolation and
// 10^((v - 0.5) * 2).
TEST(VocoderSettings, EqualiserCurveAtItsAnchors) {
    const struct {
        bool at48000;
        std::array<float, 6> values;
        std::vector<std::pair<int, float>> gains;
    } cases[] = {
        {true,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {{1, 0.31622776f},
          {2, 1.0f},
          {3, 1.0f},
          {18, 1.0f},
          {35, 1.0f},
          {36, 0.99518448f},
          {255, 0.34576738f}}},
        {true,
         {0.1f, 0.3f, 0.9f, 0.2f, 0.7f, 1.0f},
         {{1, 0.12589255f},
          {2, 0.158489317f},
          {3, 0.398107201f},
          {4, 1.58489335f},
          {5, 6.3095727f},
          {7, 1.25892508f},
          {9, 0.251188636f},
          {12, 0.541169524f},
          {18, 2.51188636f},
          {30, 6.66084576f},
          {35, 10.0f},
          {100, 5.33904076f},
          {255, 1.1955508f}}},
        // At 44100 Hz the anchors are bins 2, 3, 5, 10, 19 and 38.
        {false,
         {0.1f, 0.3f, 0.9f, 0.2f, 0.7f, 1.0f},
         {{9, 0.478630036f}, {10, 0.251188636f}, {19, 2.51188636f}, {38, 10.0f}}},
    };
    for (const auto& c : cases) {
        VocoderRig rig(c.at48000);
        for (int j = 0; j < 6; ++j) rig.set(param::Eq1 + j, c.values[static_cast<std::size_t>(j)]);
        const float* curve = rig.vocoder.getEqCurve();
        for (const auto& [bin, gain] : c.gains) {
            EXPECT_NEAR(curve[bin], gain, 1e-6f * gain) << "bin " << bin;
            EXPECT_EQ(curve[512 - bin], curve[bin]) << "bin " << bin;
        }
        EXPECT_EQ(curve[0], 0.0f);
        EXPECT_EQ(curve[256], 0.0f);
    }
}

TEST(VocoderSettings, SampleRateIsTheOwnersAtConstructionForGood) {
    VocoderRig rig;
    EXPECT_EQ(rig.vocoder.getSampleRate(), 48000);
    rig.owner.setSampleRate(44100);  // as the instrument does after building its modules
    rig.vocoder.setSampleRate(96000);
    rig.set(param::Eq4, 1.0f);
    EXPECT_EQ(rig.vocoder.getSampleRate(), 48000);
    EXPECT_NEAR(rig.vocoder.getEqCurve()[9], 10.0f, 1e-5f);  // bin 9 is 800 Hz at 48000 Hz only

    VocoderRig atOwnRate(false);
    EXPECT_EQ(atOwnRate.vocoder.getSampleRate(), 44100);
}

// ---- High-pass ----

// Impulse responses of the filter with the coefficients worked out from the cookbook formulas
// in single precision, with the sinh argument and alpha in double: 10000 Hz and 5000 Hz at
// 48000 Hz. Heard alone through the modulator monitor, at half level.
TEST(VocoderHighPass, ImpulseResponseOfTheCookbookFilter) {
    const struct {
        float hpf;
        double b0, b1, b2, a1, a2;
    } cases[] = {
        {0.0f, 1.0, 0.0, 0.0, 0.0, 0.0},  // cutoff 0: passed unchanged
        {1.0f, 0.428016156, -0.856032312, 0.428016156, -0.352008343, 0.360056221},
        {0.5f, 0.727752686, -1.45550537, 0.727752686, -1.28778863, 0.623222053},
    };
    for (const auto& c : cases) {
        VocoderRig rig;
        rig.set(param::MixMonMod, 1.0f);
        rig.set(param::HPF, c.hpf);
        Signal impulse = silence(256);
        impulse[0] = 1.0f;
        const Signal output = rig.run(silence(256), impulse);
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t n = 0; n < impulse.size(); ++n) {
            const double y = c.b0 * impulse[n] + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = impulse[n];
            y2 = y1;
            y1 = y;
            ASSERT_NEAR(output[n], 0.5 * y, 1e-6) << c.hpf << ", " << n;
        }
    }
}

// ---- Output mix and monitors ----

TEST(VocoderMonitors, MonitorSwitchesReplaceTheMix) {
    const Signal carrier = noise(4096, 0.5f, 13), modulator = noise(4096, 0.5f, 14);
    const struct {
        float monitorCarrier, monitorModulator;
        float carrierGain, modulatorGain;
    } cases[] = {{1.0f, 1.0f, 0.5f, 0.5f},
                 {1.0f, 0.0f, 0.5f, 0.9f},
                 {0.0f, 1.0f, 0.2f, 0.5f},
                 {0.01f, 0.01f, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 1.0f);
        rig.set(param::MixCarVol, 0.2f);
        rig.set(param::MixModVol, 0.9f);
        rig.set(param::HPF, 0.0f);
        rig.set(param::MixMonCar, c.monitorCarrier);
        rig.set(param::MixMonMod, c.monitorModulator);
        const Signal output = rig.run(carrier, modulator);
        for (std::size_t n = 0; n < output.size(); ++n) {
            const double expected = c.carrierGain * carrier[n] + c.modulatorGain * modulator[n];
            ASSERT_NEAR(output[n], expected, 1e-6)
                << c.monitorCarrier << c.monitorModulator << ", " << n;
        }
    }
}

// Framing and envelopes go on under a monitor, so its release brings the vocoded signal back at
// once, sample for sample as if the monitor had never been on.
TEST(VocoderMonitors, ReleasingAMonitorBringsTheVocodedSignalBackAtOnce) {
    const Signal carrier = harmonics(6000, 150.0, 40, 0.05f), modulator = noise(6000, 0.3f, 15);
    const Signal carrier1(carrier.begin(), carrier.begin() + 3000),
        carrier2(carrier.begin() + 3000, carrier.end());
    const Signal modulator1(modulator.begin(), modulator.begin() + 3000),
        modulator2(modulator.begin() + 3000, modulator.end());
    for (int monitor : {param::MixMonCar, param::MixMonMod}) {
        VocoderRig monitored, plain;
        for (VocoderRig* rig : {&monitored, &plain}) rig->set(param::MixDVocVol, 1.0f);
        monitored.set(monitor, 1.0f);
        monitored.run(carrier1, modulator1);
        plain.run(carrier1, modulator1);
        monitored.set(monitor, 0.0f);
        const Signal after = monitored.run(carrier2, modulator2);
        const Signal expected = plain.run(carrier2, modulator2);
        for (std::size_t n = 0; n < after.size(); ++n)
            ASSERT_EQ(after[n], expected[n]) << monitor << ", " << n;
        double loudest = 0.0;
        for (std::size_t n = 0; n < 64; ++n)
            loudest = std::max(loudest, std::fabs(static_cast<double>(after[n])));
        EXPECT_GT(loudest, 1e-3) << monitor;
    }
}

// With "MixModVol" at 0 the high-pass does not run: turned up later, it starts from the state it
// had, here the zero state of a new vocoder. Run at level 1 instead, it carries a history.
TEST(VocoderMonitors, ModulatorLevelZeroLeavesTheHighPassStateAlone) {
    const Signal loud = noise(2000, 1.0f, 16), later = noise(512, 0.5f, 17);
    const auto secondPart = [&](float firstLevel) {
        VocoderRig rig;
        rig.set(param::MixDVocVol, 0.0f);
        rig.set(param::HPF, 0.6f);
        rig.set(param::MixModVol, firstLevel);
        rig.run(silence(loud.size()), loud);
        rig.set(param::MixModVol, 1.0f);
        return rig.run(silence(later.size()), later);
    };
    VocoderRig fresh;
    fresh.set(param::MixDVocVol, 0.0f);
    fresh.set(param::HPF, 0.6f);
    fresh.set(param::MixModVol, 1.0f);
    const Signal expected = fresh.run(silence(later.size()), later);
    EXPECT_EQ(secondPart(0.0f), expected);
    EXPECT_NE(secondPart(1.0f)[0], expected[0]);
}

// ---- Every input at its extremes ----

TEST(VocoderSweep, EveryInputAtItsExtremesGivesFiniteOutput) {
    std::vector<std::vector<std::pair<int, float>>> settings;
    for (const VocoderBinding& b : kVocoderBindings) {
        settings.push_back({{b.index, 0.0f}});
        settings.push_back({{b.index, 1.0f}});
    }
    std::mt19937 generator(18);
    for (int corner = 0; corner < 22; ++corner) {
        std::vector<std::pair<int, float>> all;
        for (const VocoderBinding& b : kVocoderBindings)
            all.push_back({b.index, corner == 0   ? 0.0f
                                    : corner == 1 ? 1.0f
                                                  : static_cast<float>(generator() % 2)});
        settings.push_back(all);
    }
    for (float level : {0.0f, 1.0f, 1000.0f}) {
        const Signal carrier = noise(2048, level, 19), modulator = noise(2048, level, 20);
        for (const auto& setting : settings) {
            VocoderRig rig;
            for (const auto& [index, value] : setting) rig.set(index, value);
            const Signal output = rig.run(carrier, modulator, std::vector<int>{96, 1, 255});
            for (std::size_t n = 0; n < output.size(); ++n)
                ASSERT_TRUE(std::isfinite(output[n])) << level << ", " << n;
        }
    }
}

}  // namespace
