// The whole vocoder, sample for sample, against the double-precision model of its behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vocoder/ReferenceVocoder.h"
#include "tests/vocoder/VocoderRig.h"

namespace {

// Runs a table of settings through both the real vocoder and a double-precision model, then
// compares the output and the modulator envelope. Each case gets a fresh rig and a fresh model, so
// no state carries over, while all cases share the same carrier and modulator. The rig receives
// its settings one parameter at a time through apply, the model receives the same struct whole.
struct ReferenceCase {
    const char* name;
    VocoderSettings settings;
    // Used in turn and repeated until the signal ends, the last block being cut to fit. The list
    // must not be empty and needs a positive size, or the rig's loop could not advance.
    std::vector<int> blockSizes;
};

// Covers only the four settings that most cases vary; the others keep the defaults of
// VocoderSettings until a case overrides them.
VocoderSettings settings(float follow, float shift, float mangle, float intensity) {
    VocoderSettings s;
    s.follow = follow;
    s.shift = shift;
    s.mangle = mangle;
    s.intensity = intensity;
    return s;
}

std::vector<ReferenceCase> referenceCases() {
    std::vector<ReferenceCase> cases;
    cases.push_back({"defaults", settings(0.5f, 0.5f, 0.0f, 0.5f), {96}});

    VocoderSettings banded = settings(1.0f, 0.0f, 1.0f, 0.0f);  // groups of 16, shift +8, mangle 64
    banded.eq = {0.0f, 1.0f, 0.3f, 0.8f, 0.2f, 1.0f};
    // The four sizes repeat every 394 samples, so block edges keep falling at new offsets, and a
    // block of a single sample is covered.
    cases.push_back({"banded, shifted, mangled", banded, {37, 256, 1, 100}});

    VocoderSettings whitened = settings(0.2f, 1.0f, 0.3f, 1.0f);  // shift -8, mangle 19
    whitened.carrierLevel = 0.4f;
    whitened.modulatorLevel = 0.7f;
    whitened.hpf = 0.8f;
    cases.push_back({"whitened with the dry mix", whitened, {256}});

    VocoderSettings half = settings(0.9f, 0.3f, 0.05f, 0.75f);  // whitening 0.5, mangle 3
    half.eq = {1.0f, 0.6f, 0.4f, 0.5f, 0.9f, 0.1f};
    half.vocodedLevel = 0.7f;
    half.carrierLevel = 0.1f;
    half.modulatorLevel = 0.2f;
    half.hpf = 0.0f;
    cases.push_back({"half whitened, high-pass open", half, {88}});

    cases.push_back({"follow 0, groups of 9", settings(0.0f, 0.5f, 0.0f, 0.25f), {96}});

    VocoderSettings monitored = settings(0.7f, 0.5f, 0.0f, 0.5f);
    monitored.monitorCarrier = 1.0f;
    monitored.monitorModulator = 1.0f;
    monitored.hpf = 0.3f;
    cases.push_back({"both monitors", monitored, {96}});
    return cases;
}

// Sets all sixteen inputs of kVocoderBindings, so none of the rig's own defaults can make it
// differ from the model.
void apply(VocoderRig& rig, const VocoderSettings& s) {
    rig.set(param::Follow, s.follow);
    rig.set(param::Shift, s.shift);
    rig.set(param::Mangle, s.mangle);
    // Relies on the six Eq indices being consecutive.
    for (int j = 0; j < 6; ++j) rig.set(param::Eq1 + j, s.eq[static_cast<std::size_t>(j)]);
    rig.set(param::MixCarVol, s.carrierLevel);
    rig.set(param::MixModVol, s.modulatorLevel);
    rig.set(param::MixDVocVol, s.vocodedLevel);
    rig.set(param::MixMonCar, s.monitorCarrier);
    rig.set(param::MixMonMod, s.monitorModulator);
    rig.set(param::HPF, s.hpf);
    rig.set(param::Intensity, s.intensity);
}

TEST(VocoderReference, OutputFollowsTheModelSampleForSample) {
    constexpr std::size_t kLength = 6144;  // 23 frames
    // A harmonic carrier over a noise floor, so that every bin has something to shape, and a
    // modulator of swelling partials, loud enough to saturate the envelopes at times.
    const Signal carrier = harmonics(kLength, 110.0, 90, 0.03f) + noise(kLength, 0.05f, 1);
    // At 3 Hz a cycle lasts 16000 samples, so the test hears only part of one: the gain starts at
    // 0.5, reaches 1 at sample 4000 and has dropped to about 0.83 at the end.
    Signal swell(kLength);
    for (std::size_t n = 0; n < kLength; ++n)
        swell[n] =
            static_cast<float>(0.5 + 0.5 * std::sin(kTwoPi * 3.0 * static_cast<double>(n) / kRate));
    Signal left =
        sine(kLength, 300.0, 0.6f) + sine(kLength, 2500.0, 0.2f) + noise(kLength, 0.02f, 2);
    const Signal right = sine(kLength, 1200.0, 0.4f) + noise(kLength, 0.02f, 3);
    for (std::size_t n = 0; n < kLength; ++n) left[n] *= swell[n];
    // The rig is fed two different modulator channels and the model their mean, so a match also
    // shows that the vocoder averages the channels.
    Signal mono(kLength);
    for (std::size_t n = 0; n < kLength; ++n) mono[n] = (left[n] + right[n]) * 0.5f;

    for (const ReferenceCase& c : referenceCases()) {
        VocoderRig rig;
        apply(rig, c.settings);
        const Signal output = rig.run(carrier, left, right, c.blockSizes);
        ReferenceVocoder reference(c.settings);
        const std::vector<double> expected = reference.run(carrier, mono);

        double peak = 0.0;
        for (double v : expected) peak = std::max(peak, std::fabs(v));
        // Two silent outputs would agree trivially, and the tolerance below scales with this peak.
        ASSERT_GT(peak, 1e-5) << c.name;
        // Single precision against double: within 1e-5 of the output's peak everywhere (the
        // rounding stays near 3e-7; a window one sample off or 1/256 for 0.0039 would be over
        // 1e-3).
        for (std::size_t n = 0; n < kLength; ++n)
            ASSERT_NEAR(output[n], expected[n], 1e-5 * peak) << c.name << ", sample " << n;
        // Compares the envelopes left at the end of the run. The absolute term keeps bins near
        // zero from demanding an exact match: an expected 0.5 allows 5.1e-5, an expected 0 still
        // allows 1e-6.
        for (int k = 1; k <= 255; ++k) {
            ASSERT_NEAR(rig.vocoder.getModEnvelope()[k],
                        reference.modEnvelope[static_cast<std::size_t>(k)],
                        1e-4 * reference.modEnvelope[static_cast<std::size_t>(k)] + 1e-6)
                << c.name << ", bin " << k;
        }
    }
}

}  // namespace
