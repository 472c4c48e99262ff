// The AVX loops give exactly the SSE2 loops' bits, state and output, whatever the state holds:
// the instrument sounds the same on every processor.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

#include "modules/VoiceKernels.h"

namespace {

// Runs the voice loops on equal input at SSE2 and at AVX width and compares the results byte by
// byte. The oscillator and ladder tests also compare state the loops leave behind, since a
// difference there could pass unheard until the next call. The last test instead holds the width
// fixed and compares one combined loop with the two it replaces. Comparing bytes rather than
// floats makes 0 and -0 differ and lets NaNs of the same bits match, which == would do the other
// way round.
bool sameBits(const float* a, const float* b, int count) {
    return std::memcmp(a, b, sizeof(float) * static_cast<std::size_t>(count)) == 0;
}

class VoiceKernels : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so no AVX loop is called on a
    // processor without it.
    void SetUp() override {
        if (widestVectors() != VectorWidth::Avx) GTEST_SKIP() << "no AVX on this processor";
    }
    // GoogleTest builds a new fixture for each test, so each starts again from seed 7 and its
    // values don't depend on which tests ran before.
    std::mt19937 generator{7};
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(generator);
    }
};

TEST_F(VoiceKernels, ShapedOscillatorIsTheSameOnBothWidths) {
    const ShapeConstants shapes[] = {{0.5f, 1.5f, 6.2831802f, 0.14749262f},
                                     {0.5f, 1.5f, 4.0f, 0.0f},
                                     {0.5f, 1.5f, 100000.0f, 0.0f},
                                     {0.0f, 2.0f, -2.0f, 0.0f}};
    for (const ShapeConstants& shape : shapes) {
        for (int trial = 0; trial < 20; ++trial) {
            OscillatorVoices voices;
            for (int i = 0; i < kVoices; ++i) {
                // The first ten trials step slowly through the cycle; the later ones go up to 0.6,
                // where the phase can wrap on every second frame or so.
                voices.increment[i] = uniform(0.0f, trial < 10 ? 0.01f : 0.6f);
                voices.period[i] = 1.0f / voices.increment[i];
                // Stopping at 0.95 keeps onePart at about 0.05 or more, so stretch stays near 20
                // at most. A width of 0.75 gives onePart 0.25 and stretch 4.
                voices.voiceWidth[i] = uniform(0.0f, 0.95f);
                voices.onePart[i] = 1.0f - voices.voiceWidth[i];
                voices.stretch[i] = 1.0f / voices.onePart[i];
                voices.phase[i] = uniform(0.0f, 1.0f);
            }
            // Copied before either run, because rendering moves the phases on and both widths must
            // start from the same ones.
            OscillatorVoices wide = voices;
            VoiceBuffer narrowOut, wideOut;
            const float amplitude = uniform(0.0f, 2.0f);
            // Runs from 1 to 229 frames, always an odd count.
            const int frames = 1 + trial * 12;
            renderShaped(voices, shape, amplitude, narrowOut, frames, VectorWidth::Sse2);
            renderShaped(wide, shape, amplitude, wideOut, frames, VectorWidth::Avx);
            ASSERT_TRUE(sameBits(narrowOut.data, wideOut.data, frames * kVoices)) << trial;
            ASSERT_TRUE(sameBits(voices.phase, wide.phase, kVoices)) << trial;
        }
    }
}

TEST_F(VoiceKernels, LadderIsTheSameOnBothWidths) {
    for (bool bandPass : {false, true}) {
        for (int trial = 0; trial < 20; ++trial) {
            FilterVoices voices{};
            for (int i = 0; i < kVoices; ++i) {
                // One draw serves both coefficients.
                voices.p[i] = voices.p2[i] = uniform(0.0f, 1.0f);
                voices.k[i] = uniform(-1.0f, 1.0f);
                voices.r[i] = uniform(0.0f, 4.0f);
                voices.y1[i] = uniform(-1.0f, 1.0f);
                voices.y4[i] = uniform(-1.0f, 1.0f);
            }
            VoiceBuffer in, narrowOut, wideOut;
            for (float& x : in.data) x = uniform(-3.0f, 3.0f);
            FilterVoices wide = voices;
            // From 256 frames down to 47, odd and even counts in turn.
            const int frames = 256 - trial * 11;
            runLadder(voices, bandPass, in, narrowOut, frames, VectorWidth::Sse2);
            runLadder(wide, bandPass, in, wideOut, frames, VectorWidth::Avx);
            ASSERT_TRUE(sameBits(narrowOut.data, wideOut.data, frames * kVoices)) << trial;
            // In the scalar LadderVoice, y4 feeds back into the next input and x is the previous
            // one, so a difference in either would carry into later frames.
            ASSERT_TRUE(sameBits(voices.y4, wide.y4, kVoices)) << trial;
            ASSERT_TRUE(sameBits(voices.x, wide.x, kVoices)) << trial;
        }
    }
}

TEST_F(VoiceKernels, MixerAndAmplifierAreTheSameOnBothWidths) {
    VoiceBuffer a, b, c;
    for (VoiceBuffer* buffer : {&a, &b, &c})
        for (float& x : buffer->data) x = uniform(-1.0f, 1.0f);
    const float gains[3] = {0.4f * uniform(0.0f, 1.0f), 0.4f * uniform(0.0f, 1.0f),
                            uniform(0.0f, 1.0f)};
    VoiceBuffer narrowMix, wideMix, narrowRamp, wideRamp;
    mixAllVoices(a, b, c, gains, narrowMix, 251, VectorWidth::Sse2);
    mixAllVoices(a, b, c, gains, wideMix, 251, VectorWidth::Avx);
    EXPECT_TRUE(sameBits(narrowMix.data, wideMix.data, 251 * kVoices));

    alignas(16) float gain[kVoices], step[kVoices];
    for (int i = 0; i < kVoices; ++i) {
        gain[i] = uniform(0.0f, 1.0f);
        // Spread over 251 frames, the gain arrives at its target just after the last one.
        step[i] = (uniform(0.0f, 1.0f) - gain[i]) / 251.0f;
    }
    // Both calls can share gain without a copy: the next test passes a const array, so the ramp
    // doesn't write to it.
    rampAllVoices(a, gain, step, narrowRamp, 251, VectorWidth::Sse2);
    rampAllVoices(a, gain, step, wideRamp, 251, VectorWidth::Avx);
    EXPECT_TRUE(sameBits(narrowRamp.data, wideRamp.data, 251 * kVoices));
}

// The mix fed straight into the ramp gives the bits of the mix stored and then ramped, on both
// widths: levels at 0 and 1, a ramp that stands, one that falls to 0, one that rises to 1, one
// below 0, over one frame, an odd count and the most a sub-block holds.
TEST_F(VoiceKernels, MixerIntoAmplifierIsTheMixerThenTheAmplifier) {
    VoiceBuffer a, b, c;
    for (VoiceBuffer* buffer : {&a, &b, &c})
        for (float& x : buffer->data) x = uniform(-1.0f, 1.0f);
    const float levels[][3] = {{0.4f, 0.4f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.12f, 0.4f, 0.0f},
                               {0.4f * 0.77f, 0.0f, 0.3f}};
    alignas(16) const float gain[kVoices] = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.9f, -0.5f};
    for (const int frames : {1, 3, 16, 17, 88, kMaxFrames}) {
        alignas(16) float step[kVoices] = {};
        const float ends[kVoices] = {0.0f, 1.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.9f, 0.5f};
        // Voice 3 goes from 0.25 to 1: a step of 0.75 over one frame, 0.046875 over 16. Voice 7
        // crosses zero, from -0.5 to 0.5.
        for (int i = 0; i < kVoices; ++i) step[i] = (ends[i] - gain[i]) / static_cast<float>(frames);
        for (const auto& gains : levels) {
            for (const VectorWidth width : {VectorWidth::Sse2, VectorWidth::Avx}) {
                VoiceBuffer mixed, apart, together;
                // The separate and the combined path use the same width, so a mismatch points to
                // the joining of the loops, not to the vector size.
                mixAllVoices(a, b, c, gains, mixed, frames, width);
                rampAllVoices(mixed, gain, step, apart, frames, width);
                mixRampAllVoices(a, b, c, gains, gain, step, together, frames, width);
                EXPECT_TRUE(sameBits(apart.data, together.data, frames * kVoices))
                    << frames << " frames, width " << static_cast<int>(width);
            }
        }
    }
}

}  // namespace
