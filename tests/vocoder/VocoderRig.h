// A vocoder on a test owner, its inputs bound to one knob per parameter the instrument binds them
// to, with carrier and modulator buffers the test fills; and the test signals the vocoder tests
// share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "modules/FloatControl.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tests/vocoder/VocoderBindings.h"
#include "vocoder/MoVocoder.h"

using Signal = std::vector<float>;

struct VocoderRig {
    // By default the owner has the engine's construction rate of 48000 Hz, as while the
    // instrument builds its modules; otherwise 44100 Hz before the vocoder is made.
    explicit VocoderRig(bool atConstructionRate = true)
        : owner(atConstructionRate ? 48000 : 44100), vocoder(&owner) {
        vocoder.carrier.bind(&carrierIn);
        vocoder.modulator.bind(&modulatorIn);
        for (const VocoderBinding& binding : kVocoderBindings) {
            knobs[binding.index].set(binding.defaultValue);
            (vocoder.*binding.input).bind(&knobs[binding.index]);
        }
        vocoder.paramChanged(0, 0.0f);
    }

    TestOwner owner;
    MoVocoder vocoder;
    StereoBuffer carrierIn;
    StereoBuffer modulatorIn;
    Knob knobs[kParamCount];

    // As a parameter change reaches the vocoder: the value within 0..1, then paramChanged with
    // denormals flushed.
    void set(int index, float value) {
        knobs[index].set(value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value));
        ScopedFloatControl floatControl;
        vocoder.paramChanged(index, value);
    }

    // Runs the signals through in sub-blocks taken in turn from blockSizes and returns the left
    // output, after checking that the right one is the same. The carrier's right channel holds
    // a constant the vocoder must never read.
    Signal run(const Signal& carrier, const Signal& modulatorLeft, const Signal& modulatorRight,
               const std::vector<int>& blockSizes = {96}) {
        Signal output(carrier.size());
        std::size_t done = 0;
        for (std::size_t block = 0; done < carrier.size(); ++block) {
            const int size = blockSizes[block % blockSizes.size()];
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(size), carrier.size() - done));
            for (int f = 0; f < n; ++f) {
                carrierIn.left(f) = carrier[done + f];
                carrierIn.right(f) = 3.0f;
                modulatorIn.left(f) = modulatorLeft[done + f];
                modulatorIn.right(f) = modulatorRight[done + f];
            }
            vocoder.process(n, false);
            for (int f = 0; f < n; ++f) {
                output[done + f] = vocoder.out.left(f);
                if (vocoder.out.right(f) != vocoder.out.left(f)) {
                    ADD_FAILURE() << "channels differ at " << done + f;
                    return output;
                }
            }
            done += static_cast<std::size_t>(n);
        }
        return output;
    }
    Signal run(const Signal& carrier, const Signal& modulator,
               const std::vector<int>& blockSizes = {96}) {
        return run(carrier, modulator, modulator, blockSizes);
    }
};

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = 48000.0;
constexpr double kBinHz = kRate / 512.0;  // 93.75 Hz between bins

inline Signal silence(std::size_t length) {
    return Signal(length, 0.0f);
}

inline Signal noise(std::size_t length, float amplitude, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Signal s(length);
    for (float& x : s) x = uniform(generator);
    return s;
}

inline Signal sine(std::size_t length, double hz, float amplitude) {
    Signal s(length);
    for (std::size_t n = 0; n < length; ++n)
        s[n] =
            amplitude * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(n) / kRate));
    return s;
}

inline Signal operator+(Signal a, const Signal& b) {
    for (std::size_t n = 0; n < a.size(); ++n) a[n] += b[n];
    return a;
}

inline Signal operator*(Signal a, float gain) {
    for (float& x : a) x *= gain;
    return a;
}

// Harmonics 1..count of a fundamental, all at one amplitude.
inline Signal harmonics(std::size_t length, double fundamentalHz, int count, float amplitude) {
    Signal s(length, 0.0f);
    for (int h = 1; h <= count; ++h) s = s + sine(length, fundamentalHz * h, amplitude);
    return s;
}

// Amplitude of the component at hz in s[from, from + length), by correlation.
inline double amplitudeAt(const Signal& s, std::size_t from, std::size_t length, double hz) {
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double angle = kTwoPi * hz * static_cast<double>(n) / kRate;
        re += s[from + n] * std::cos(angle);
        im += s[from + n] * std::sin(angle);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(length);
}
