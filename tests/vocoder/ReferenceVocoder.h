// The vocoder worked out again in double precision, with direct transforms and absolute time
// instead of rings and swapped buffers: the yardstick of the end-to-end tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Computes the vocoder's output mix from a carrier and a modulator signal with plain loops. The
// constructor turns the settings into whole-bin sizes, filter coefficients and one gain per bin.
// The run method then goes sample by sample, filtering the modulator and mixing, and hands each
// completed stretch of 512 samples to frame, which shapes the carrier's spectrum by the
// modulator's envelope and overlap-adds the result at later positions. Both envelopes are members
// that carry over from frame to frame and into a further run, so an independent signal needs a new
// object.
struct VocoderSettings {
    float follow = 0.5f;
    float shift = 0.5f;
    float mangle = 0.0f;
    std::array<float, 6> eq = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float carrierLevel = 0.0f;
    float modulatorLevel = 0.0f;
    float vocodedLevel = 1.0f;
    float monitorCarrier = 0.0f;
    float monitorModulator = 0.0f;
    float hpf = 0.5f;
    float intensity = 0.5f;
};

class ReferenceVocoder {
public:
    explicit ReferenceVocoder(const VocoderSettings& settings, double sampleRate = 48000.0)
        : s(settings) {
        for (int i = 0; i < 512; ++i) {
            cosTable[i] = std::cos(2.0 * std::numbers::pi * i / 512.0);
            sinTable[i] = std::sin(2.0 * std::numbers::pi * i / 512.0);
            hann[i] = 0.5 - 0.5 * cosTable[i];
            sqrtHann[i] = std::sqrt(hann[i]);
        }
        // The integer settings come from single-precision products, truncated.
        shiftBins = 8 - static_cast<int>(s.shift * 16.0f);
        mangleSize = static_cast<int>(s.mangle * 64.0f);
        // The lower half of the intensity range narrows the bands from 16 bins to 1 (0.25 gives
        // 7.5, cut to 7, so 9). The upper half leaves them at 1 and raises the whitening from 0 to
        // 1.
        groupSize = 16 - static_cast<int>(2.0f * std::min(s.intensity, 0.5f) * 15.0f);
        whitening = 2.0 * std::max(static_cast<double>(s.intensity), 0.5) - 1.0;

        const double omega = s.hpf * 2.0 * std::numbers::pi * 10000.0 / sampleRate;
        // At cutoff 0 the sine is zero and the division below would give NaN, so the default
        // coefficients stay and pass the modulator unchanged.
        if (omega != 0.0) {
            const double alpha =
                std::sin(omega) * std::sinh(std::log(2.0) / 2.0 * omega / std::sin(omega));
            const double norm = 1.0 + alpha;
            b0 = (1.0 + std::cos(omega)) / 2.0 / norm;
            b1 = -(1.0 + std::cos(omega)) / norm;
            b2 = b0;
            a1 = -2.0 * std::cos(omega) / norm;
            a2 = (1.0 - alpha) / norm;
        }

        const double anchorHz[6] = {100, 200, 400, 800, 1600, 3200};
        int anchor[6];
        // Each anchor is the bin above the truncated position: 800 Hz at 48000 Hz lies at 8.53,
        // giving bin 9. The added 1 also keeps the first anchor from being 0, a divisor below.
        for (int j = 0; j < 6; ++j)
            anchor[j] = std::min(static_cast<int>(static_cast<float>(anchorHz[j]) /
                                                  static_cast<float>(sampleRate) * 512.0f) +
                                     1,
                                 256);
        for (int k = 1; k <= 255; ++k) {
            double v;
            if (k < anchor[0]) {
                v = k * static_cast<double>(s.eq[0]) / anchor[0];
            } else if (k >= anchor[5]) {
                // The curve falls in a line that would reach 0 at bin 512.
                v = s.eq[5] - (k - anchor[5]) * static_cast<double>(s.eq[5]) / (512 - anchor[5]);
            } else {
                // The search ends with anchor[j] <= k < anchor[j + 1], so the divisor is at least
                // 1 even if other anchors coincide.
                int j = 0;
                while (k >= anchor[j + 1]) ++j;
                v = (static_cast<double>(s.eq[j + 1]) - s.eq[j]) * (k - anchor[j]) /
                        (anchor[j + 1] - anchor[j]) +
                    s.eq[j];
            }
            // A setting of 0 gives a gain of 0.1, 0.5 gives 1 and 1 gives 10.
            eqGain[k] = std::pow(10.0, (v - 0.5) * 2.0);
        }
    }

    // carrier and modulator (already the mean of the two channels) to the output mix.
    std::vector<double> run(const std::vector<float>& carrier,
                            const std::vector<float>& modulator) {
        const std::size_t length = carrier.size();
        // The last frame starts at length - 512 at the latest and writes up to length + 511,
        // within this margin.
        std::vector<double> vocoded(length + 1024, 0.0);
        std::vector<double> output(length);
        double levelVocoded = s.vocodedLevel, levelModulator = s.modulatorLevel,
               levelCarrier = s.carrierLevel;
        // Any non-zero value switches a monitor on. It mutes the vocoded part and sets its own
        // signal to half level, while the other dry signal keeps its level.
        if (s.monitorCarrier != 0.0f) {
            levelVocoded = 0.0;
            levelCarrier = 0.5;
        }
        if (s.monitorModulator != 0.0f) {
            levelVocoded = 0.0;
            levelModulator = 0.5;
        }
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t t = 0; t < length; ++t) {
            double h = 0.0;
            if (levelModulator != 0.0) {
                const double m = modulator[t];
                h = b0 * m + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = m;
                y2 = y1;
                y1 = h;
            }
            // The sample is read before the frame ending at t is worked out, as that frame writes
            // from t + 1 on. The first runs at t = 511 and fills 512 to 1023.
            output[t] = h * levelModulator + carrier[t] * levelCarrier + vocoded[t] * levelVocoded;
            // A frame of the 512 samples up to t completes after every 256th sample from 511 on.
            if (t >= 511 && (t - 511) % 256 == 0) frame(carrier, modulator, t - 511, vocoded);
        }
        return output;
    }

    std::array<double, 257> modEnvelope{};
    std::array<double, 257> carEnvelope{};

private:
    static double softClip(double x) {
        return x > 1.5 ? 1.0 : (x < -1.5 ? -1.0 : x - 0.15 * x * x * x);
    }

    // Sums of x[n] cos and sin (2 pi k n / 512), k = 0..256.
    void spectrum(const double* x, double* re, double* im) const {
        for (int k = 0; k <= 256; ++k) {
            double c = 0.0, sn = 0.0;
            for (int n = 0; n < 512; ++n) {
                c += x[n] * cosTable[(k * n) & 511];
                sn += x[n] * sinTable[(k * n) & 511];
            }
            re[k] = c;
            im[k] = sn;
        }
    }

    void follow(std::array<double, 257>& envelope, const double* magnitudes) const {
        for (int k = 1; k <= 255; ++k) {
            // Saturates towards 40: a magnitude of 20 becomes 19.25, and anything above 60 becomes
            // 40.
            const double target = 40.0 * softClip(magnitudes[k] / 40.0);
            // The floor keeps the envelope above zero, which the division by the carrier's
            // envelope in frame needs.
            envelope[k] = std::max(envelope[k] + (target - envelope[k]) * s.follow, 1e-4);
        }
        envelope[0] = envelope[256] = 1e-4;
    }

    void frame(const std::vector<float>& carrier, const std::vector<float>& modulator,
               std::size_t start, std::vector<double>& vocoded) {
        double x[512], re[257], im[257], magnitudes[257];
        for (int n = 0; n < 512; ++n) x[n] = modulator[start + n] * hann[n];
        spectrum(x, re, im);
        for (int k = 1; k <= 255; ++k) magnitudes[k] = std::hypot(re[k], im[k]);
        // A size of 0 has to skip the loop, which would never advance. At 64 the groups start at
        // 1, 65 and 129, and bins 193 to 255 stay in place.
        if (mangleSize != 0) {
            for (int j = 1; j + mangleSize < 255; j += mangleSize)
                std::reverse(magnitudes + j, magnitudes + j + mangleSize);
        }
        follow(modEnvelope, magnitudes);

        double targets[257];
        double sum = 0.0;
        int count = 0, bandStart = 1;
        for (int k = 1; k <= 255; ++k) {
            const double value = modEnvelope[std::clamp(k + shiftBins, 1, 255)];
            sum += value;
            ++count;
            // The last band may be shorter, so the sum is divided by the count: with 16 bins it
            // covers 241 to 255, 15 values.
            if (count >= groupSize || k == 255) {
                for (int i = bandStart; i <= k; ++i) targets[i] = sum / count;
                sum = 0.0;
                count = 0;
                // The next band starts filling at this closing bin, not after it, and so
                // overwrites the value stored below. Only bin 255 keeps its own.
                bandStart = k;
            }
            targets[k] = value;
        }

        for (int n = 0; n < 512; ++n) x[n] = carrier[start + n] * sqrtHann[n];
        spectrum(x, re, im);
        for (int k = 1; k <= 255; ++k) magnitudes[k] = std::hypot(re[k], im[k]);
        follow(carEnvelope, magnitudes);
        for (int k = 1; k <= 255; ++k) {
            // The divisor runs from 1 without whitening to the carrier's envelope at full
            // whitening; an envelope of 0.2 at half whitening gives 0.6.
            const double gain = targets[k] / (1.0 - (1.0 - carEnvelope[k]) * whitening) * eqGain[k];
            re[k] *= gain;
            im[k] *= gain;
        }

        // Bins 0 and 256 are cleared; y[n] = sum over k = 1..255 of the rotated bins.
        for (int n = 0; n < 512; ++n) {
            double y = 0.0;
            for (int k = 1; k <= 255; ++k)
                y += re[k] * cosTable[(k * n) & 511] + im[k] * sinTable[(k * n) & 511];
            const std::size_t at = start + 512 + static_cast<std::size_t>(n);
            // The second half is stored without a window. The next frame, 256 samples on, fades it
            // out here while fading itself in, just before those samples are read. The factor
            // 0.0039 nearly cancels the transform pair's gain of 256, leaving 0.9984.
            if (n < 256)
                vocoded[at] = vocoded[at] * sqrtHann[255 - n] + y * sqrtHann[n] * 0.0039;
            else
                vocoded[at] = y * 0.0039;
        }
    }

    VocoderSettings s;
    double cosTable[512], sinTable[512], hann[512], sqrtHann[512];
    double eqGain[257] = {};
    int shiftBins, mangleSize, groupSize;
    double whitening;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};
