// MoMix, MoVca and MoPolyMix1 against values worked out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "modules/MoMix.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tests/modules/ScalarReference.h"

namespace {

// Writes the whole buffer, not just the frames a test goes on to process.
void fill(VoiceBuffer& buffer, float value) {
    for (float& s : buffer.data) s = value;
}

// A mixer whose inputs and levels are all 1 at the start, so a test changes only what it is about.
// The knobs and buffers are bound by address and have to live as long as the mixer, which the
// fixture's members do.
struct Mixer : ::testing::Test {
    TestOwner owner;
    MoMix mix{&owner};
    VoiceBuffer a, b, c;
    Knob level1{1.0f}, level2{1.0f}, level3{1.0f};

    Mixer() {
        mix.in1.bind(&a);
        mix.in2.bind(&b);
        mix.in3.bind(&c);
        mix.level1.bind(&level1);
        mix.level2.bind(&level2);
        mix.level3.bind(&level3);
        fill(a, 1.0f);
        fill(b, 1.0f);
        fill(c, 1.0f);
    }
};

// Voices are set active first, since the mixer writes zeros for idle groups. The sum is 0.4 * 1 +
// 0.4 * 1 + 1 * 1 = 1.8.
TEST_F(Mixer, LevelsOneGive04Plus04Plus1) {
    owner.setAllVoicesActive();
    mix.process(88, true);
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v) EXPECT_FLOAT_EQ(mix.out.frame(f)[v], 1.8f);
}

TEST_F(Mixer, EachInputHasItsOwnScale) {
    owner.setAllVoicesActive();
    fill(b, 0.0f);
    fill(c, 0.0f);
    // Only the first input sounds now: 1 * 0.5 * 0.4 = 0.2.
    level1.set(0.5f);
    mix.process(4, false);
    EXPECT_FLOAT_EQ(mix.out.frame(3)[2], 0.2f);
    // Silences the first input, so that the third is alone: -1 * 0.25 = -0.25. With the 0.4 of the
    // other two it would be -0.1.
    fill(a, 0.0f);
    fill(c, -1.0f);
    level3.set(0.25f);
    mix.process(4, false);
    EXPECT_FLOAT_EQ(mix.out.frame(3)[6], -0.25f);  // the third input is not scaled by 0.4
}

TEST_F(Mixer, IdleGroupsWriteZeros) {
    owner.setAllVoicesActive();
    // Leaves 1.8 in the output, so the zeros checked below must have been written by the second
    // call and cannot be left from a fresh buffer.
    mix.process(256, false);
    owner.setActiveVoices({});
    mix.process(256, false);
    for (float s : mix.out.data) EXPECT_EQ(s, 0.0f);
}

// Voices are mixed in groups of four. With voice 2 active, voices 0 to 3 are all computed, and
// voices 4 to 7, a group with nobody sounding, give zeros.
TEST_F(Mixer, OneActiveVoiceMixesItsWholeGroup) {
    owner.setActiveVoices({2});
    // A different value for each voice, so that a mix-up of voices would show: voice 0 gives 0.4
    // and voice 3 gives 1.6.
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v) a.frame(f)[v] = static_cast<float>(v + 1);
    fill(b, 0.0f);
    fill(c, 0.0f);
    mix.process(88, false);
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v)
            EXPECT_FLOAT_EQ(mix.out.frame(f)[v], v < 4 ? 0.4f * static_cast<float>(v + 1) : 0.0f);
}

// Neither inputs nor levels are bound here, while all voices are active, so the silence comes from
// the unbound inputs and not from the shortcut for idle groups.
TEST_F(Mixer, UnboundInputsMixToSilence) {
    MoMix fresh(&owner);
    owner.setAllVoicesActive();
    fresh.process(256, false);
    for (float s : fresh.out.data) EXPECT_EQ(s, 0.0f);
}

// An amplifier fed with a constant 1, so its output is the gain itself, frame by frame. A new
// amplifier starts from a gain of 0.
struct Amplifier : ::testing::Test {
    TestOwner owner;
    MoVca vca{&owner};
    VoiceBuffer input;
    VoiceValues gain;

    Amplifier() {
        vca.in.bind(&input);
        vca.gain.bind(&gain);
        fill(input, 1.0f);
        owner.setAllVoicesActive();
    }
};

// The gain moves in a straight line from its last value to the new one: frame f has f / 88. The
// target is not reached inside the sub-block, whose last frame has 87 / 88; the next one starts on
// it. voiceGain() already reports the target after the first call.
TEST_F(Amplifier, RampFromZeroToOneOver88Frames) {
    for (int i = 0; i < kVoices; ++i) gain[i] = 1.0f;
    vca.process(88, true);
    for (int v = 0; v < kVoices; ++v) {
        EXPECT_EQ(vca.out.frame(0)[v], 0.0f);
        EXPECT_NEAR(vca.out.frame(1)[v], 1.0f / 88.0f, 1e-7f);
        EXPECT_NEAR(vca.out.frame(87)[v], 87.0f / 88.0f, 1e-6f);
        EXPECT_EQ(vca.voiceGain(v), 1.0f);
    }
    vca.process(88, false);  // the next sub-block starts at 1 and stays there
    // Compared exactly: the ramp must end on the target itself, with no rounding left over from
    // its 88 steps.
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v) EXPECT_EQ(vca.out.frame(f)[v], 1.0f);
}

TEST_F(Amplifier, VectorLoopMatchesTheScalarReference) {
    for (int f = 0; f < kMaxFrames; ++f)
        for (int v = 0; v < kVoices; ++v)
            input.frame(f)[v] = static_cast<float>((f * 7 + v * 13) % 17) / 8.0f - 1.0f;
    const float targets[][kVoices] = {{0.3f, 1.0f, 0.0f, 0.7f, 0.01f, 0.5f, 0.9f, 0.2f},
                                      {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.1f, 0.3f}};
    float current[kVoices] = {};
    for (const auto& target : targets) {
        // Within one set of targets only the first length ramps; the three after it start at the
        // target and hold it. The ramps run from 0 to the first set and from the first set to the
        // second, and 1 and 37 frames cover lengths that are not a multiple of four.
        for (int n : {88, 1, 256, 37}) {
            for (int v = 0; v < kVoices; ++v) gain[v] = target[v];
            vca.process(n, true);
            for (int v = 0; v < kVoices; ++v) {
                float in[kMaxFrames], out[kMaxFrames];
                for (int f = 0; f < n; ++f) in[f] = input.frame(f)[v];
                // The scalar version works through one voice at a time from the gain that voice
                // last reached. The comparison is exact, so both must do the same arithmetic in
                // the same order.
                reference::vcaVoice(in, out, n, current[v], target[v]);
                for (int f = 0; f < n; ++f) ASSERT_EQ(vca.out.frame(f)[v], out[f]) << n << " " << v;
                // Carries the reached gain into the next call, as the amplifier does by itself.
                current[v] = target[v];
            }
        }
    }
}

TEST_F(Amplifier, IdleVoicesKeepTheirGain) {
    for (int i = 0; i < kVoices; ++i) gain[i] = 0.5f;
    vca.process(88, true);
    // Voice 6 alone is idle, with active voices on both sides of it, so the amplifier has to tell
    // voices apart and cannot go by whole groups.
    owner.setActiveVoices({0, 1, 2, 3, 4, 5, 7});
    for (int i = 0; i < kVoices; ++i) gain[i] = 1.0f;
    vca.process(88, true);
    // The new target of 1 is ignored for the idle voice: it stays at 0.5 for the whole sub-block,
    // while voice 5 goes on to 1.
    for (int f = 0; f < 88; ++f) EXPECT_EQ(vca.out.frame(f)[6], 0.5f);
    EXPECT_EQ(vca.voiceGain(6), 0.5f);
    EXPECT_EQ(vca.voiceGain(5), 1.0f);
}

// 0.731 over 37 frames gives a step that a float cannot hold exactly. If the gain were left where
// the added steps end, a tiny remainder could sound on in an idle voice, so it has to land on 0
// itself.
TEST_F(Amplifier, AVoiceReleasedToZeroKeepsExactlyZero) {
    for (int i = 0; i < kVoices; ++i) gain[i] = 0.731f;
    vca.process(88, true);
    for (int i = 0; i < kVoices; ++i) gain[i] = 0.0f;
    vca.process(37, true);
    owner.setActiveVoices({});
    vca.process(88, false);
    for (int f = 0; f < 88; ++f)
        for (int v = 0; v < kVoices; ++v) EXPECT_EQ(vca.out.frame(f)[v], 0.0f);
}

// The amplifier taking the mixer into its pass sounds as the mixer, then the amplifier: with all
// voices sounding (one pass), half of them, one, none (the two apart), over sub-blocks of
// several lengths with the envelope moving; an amplifier not fed by the mixer amplifies its own
// input after the mixer has run.
struct MixedAmplifier : ::testing::Test {
    TestOwner owner;
    // Two pairs of the same modules, each with its own state: one pair runs in two calls, the
    // other in one. Both read the same inputs, knobs and gains.
    MoMix apartMix{&owner}, togetherMix{&owner};
    MoVca apart{&owner}, together{&owner};
    VoiceBuffer a, b, c;
    // Three different levels, so that inputs taken in the wrong order would change the result.
    Knob level1{0.8f}, level2{0.3f}, level3{0.6f};
    VoiceValues gain;

    MixedAmplifier() {
        for (MoMix* mix : {&apartMix, &togetherMix}) {
            mix->in1.bind(&a);
            mix->in2.bind(&b);
            mix->in3.bind(&c);
            mix->level1.bind(&level1);
            mix->level2.bind(&level2);
            mix->level3.bind(&level3);
        }
        // Each amplifier reads its own mixer's output; this binding is what makes the second pair
        // fit for the joint pass.
        apart.in.bind(&apartMix.out);
        together.in.bind(&togetherMix.out);
        for (MoVca* vca : {&apart, &together}) vca->gain.bind(&gain);
        for (int f = 0; f < kMaxFrames; ++f)
            for (int v = 0; v < kVoices; ++v) {
                // A different pattern for each input, within -1 to 1, so no two of them can stand
                // in for each other.
                a.frame(f)[v] = static_cast<float>((f * 7 + v * 13) % 17) / 8.0f - 1.0f;
                b.frame(f)[v] = static_cast<float>((f * 5 + v * 3) % 11) / 5.0f - 1.0f;
                c.frame(f)[v] = static_cast<float>((f * 3 + v * 7) % 13) / 6.0f - 1.0f;
            }
    }

    // Compares bits, not values, so that even a 0 against a -0 counts as a difference. The gains
    // are compared too, since they are where the next sub-block's ramp starts.
    void expectSame(int frames) {
        for (int f = 0; f < frames; ++f)
            for (int v = 0; v < kVoices; ++v)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(together.out.frame(f)[v]),
                          std::bit_cast<std::uint32_t>(apart.out.frame(f)[v]))
                    << "frame " << f << " voice " << v;
        for (int v = 0; v < kVoices; ++v) EXPECT_EQ(together.voiceGain(v), apart.voiceGain(v));
    }
};

TEST_F(MixedAmplifier, SoundsAsTheMixerThenTheAmplifier) {
    // Ends with all voices again, after some or all were idle, so gains kept through the idle time
    // must match when the voices come back.
    const std::initializer_list<int> sounding[] = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3}, {5}, {}, {0, 1, 2, 3, 4, 5, 6, 7}};
    int step = 0;
    for (const auto& voices : sounding) {
        owner.setActiveVoices(voices);
        for (const int n : {16, 1, 88, 3, kMaxFrames}) {
            // New gains for each call, in eighths from 0 to 1, so most voices ramp. Voice 0, for
            // example, goes 0, 3/8, 6/8 in the first three.
            for (int v = 0; v < kVoices; ++v)
                gain[v] = static_cast<float>((step * 3 + v * 5) % 9) / 8.0f;
            ++step;
            // The mixer first: the amplifier reads the output that this call fills.
            apartMix.process(n, false);
            apart.process(n, false);
            together.processMixed(n, togetherMix);
            expectSame(n);
        }
    }
}

TEST_F(MixedAmplifier, AnAmplifierFedElsewhereAmplifiesItsOwnInput) {
    owner.setAllVoicesActive();
    for (int v = 0; v < kVoices; ++v) gain[v] = 0.5f;
    // Both amplifiers now read a buffer that is no mixer's output, though processMixed() is still
    // handed the mixer.
    apart.in.bind(&a);
    together.in.bind(&a);
    apart.process(16, false);
    together.processMixed(16, togetherMix);
    expectSame(16);
    // Run only now, as a reference: the mixer passed to processMixed() must have filled its output
    // even though the amplifier did not use it.
    apartMix.process(16, false);
    for (int f = 0; f < 16; ++f)
        for (int v = 0; v < kVoices; ++v)
            ASSERT_EQ(togetherMix.out.frame(f)[v], apartMix.out.frame(f)[v]);
}

struct VoiceSum : ::testing::Test {
    TestOwner owner;
    MoPolyMix1 sum{&owner};
    VoiceBuffer input;

    VoiceSum() { sum.in.bind(&input); }
};

// The sum of the eight voices is halved and sent to both channels: 8 * 0.5 = 4.
TEST_F(VoiceSum, EightVoicesAtOneGiveFourOnBothChannels) {
    fill(input, 1.0f);
    sum.process(256, false);
    for (int f = 0; f < 256; ++f) {
        EXPECT_EQ(sum.out.left(f), 4.0f);
        EXPECT_EQ(sum.out.right(f), 4.0f);
    }
}

// Each voice by itself, so one left out or counted twice would show up here, where the test with
// all eight could not tell which.
TEST_F(VoiceSum, OneVoiceAtOneGivesHalf) {
    for (int v = 0; v < kVoices; ++v) {
        fill(input, 0.0f);
        for (int f = 0; f < 16; ++f) input.frame(f)[v] = 1.0f;
        sum.process(16, false);
        EXPECT_EQ(sum.out.left(15), 0.5f) << v;
        EXPECT_EQ(sum.out.right(0), 0.5f) << v;
    }
}

TEST_F(VoiceSum, PairsAreAddedInThePartsOrder) {
    fill(input, 0.0f);
    // p0 = v0 + v4, p1 = v1 + v5, ...; then (p0 + p1) + (p2 + p3). With p0 = 1e8, p1 = -1e8,
    // p2 = p3 = 1 that is 0 + 2 = 2, where (p0 + p2) + (p1 + p3) would round to 0.
    float* frame = input.frame(0);
    frame[0] = 1e8f;
    frame[1] = -1e8f;
    frame[2] = 1.0f;
    frame[3] = 1.0f;
    sum.process(1, false);
    // The sum of 2, halved.
    EXPECT_EQ(sum.out.left(0), 1.0f);
    // The voice pairs first: v0 + v4 = 1e8 + 1 rounds to 1e8 before anything else is added.
    frame[0] = 1e8f;
    // Near 1e8 neighbouring floats are 8 apart, so the 1 is lost when it is added to voice 0.
    // Adding voices 0 and 1 first would cancel the large values and keep it, giving 0.5.
    frame[4] = 1.0f;
    frame[1] = -1e8f;
    frame[2] = 0.0f;
    frame[3] = 0.0f;
    sum.process(1, false);
    EXPECT_EQ(sum.out.left(0), 0.0f);
    EXPECT_EQ(sum.out.right(0), 0.0f);
    // Mixed values against the formula, evaluated in the same order.
    for (int v = 0; v < kVoices; ++v) frame[v] = 0.1f * static_cast<float>(v * v) - 0.77f;
    sum.process(1, false);
    const float p0 = frame[0] + frame[4], p1 = frame[1] + frame[5];
    const float p2 = frame[2] + frame[6], p3 = frame[3] + frame[7];
    EXPECT_EQ(sum.out.left(0), 0.5f * ((p0 + p1) + (p2 + p3)));
}

// Calls of four frames or more take four frames at a time, the rest one by one: every frame
// gives the same sum, in the same order, whichever way it goes.
TEST_F(VoiceSum, FourFramesAtOnceAddInThePartsOrder) {
    // v0..v7 per case: (p0 + p1) + (p2 + p3) = 0 + 2 = 2, half of it 1; the pairs first, 1e8 + 1
    // rounds to 1e8, so 0; and two mixed frames whose sums round differently in another order.
    const float cases[4][kVoices] = {
        {1e8f, -1e8f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {1e8f, -1e8f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {-0.77f, -0.67f, -0.37f, 0.13f, 0.83f, 1.73f, 2.83f, 4.13f},
        {3.5f, -1.25f, 1e-3f, 7.0f, -2.0f, 0.3f, 1e7f, -1e7f},
    };
    // One block of four; a block with one and with three frames left over; two blocks with one
    // left over.
    for (int frames : {4, 5, 7, 9}) {
        SCOPED_TRACE(frames);
        fill(input, 0.0f);
        for (int f = 0; f < frames; ++f)
            for (int v = 0; v < kVoices; ++v) input.frame(f)[v] = cases[f % 4][v];
        // Inside a block the four frames hold four different cases, so a frame that took its
        // neighbour's sum would be noticed.
        sum.process(frames, false);
        for (int f = 0; f < frames; ++f) {
            const float* frame = cases[f % 4];
            const float p0 = frame[0] + frame[4], p1 = frame[1] + frame[5];
            const float p2 = frame[2] + frame[6], p3 = frame[3] + frame[7];
            EXPECT_EQ(sum.out.left(f), 0.5f * ((p0 + p1) + (p2 + p3))) << f;
            EXPECT_EQ(sum.out.right(f), sum.out.left(f)) << f;
        }
        // The values worked out by hand above, so that the test does not rest only on the formula
        // repeated in the loop.
        EXPECT_EQ(sum.out.left(0), 1.0f);
        EXPECT_EQ(sum.out.left(1), 0.0f);
    }
}

}  // namespace
