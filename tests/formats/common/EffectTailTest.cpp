// The tail against sums worked out by hand from the effects' constants: the vocoder's frame of
// 512; each echo of the delay until they fall 90 dB below the first (at feedback f the gain is
// 0.9 f, 99 echoes at 0.9, 13 at 0.45, one at 0); the chorus's taps reach 1601 back; the reverb
// falls 60 dB in 3.9 t + 0.1 s and its longest comb is 1153.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "formats/common/EffectTail.h"

namespace {

struct TailCase {
    const char* what;
    EffectSettings settings;
    double rate;
    double tempo;
    std::uint32_t frames;
};

constexpr double kNoTempo = std::numeric_limits<double>::quiet_NaN();

// Settings in the order delay time, feedback, level, chorus level, reverb time, reverb level.
const TailCase kCases[] = {
    {"every effect off: the frame alone", {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f}, 44100, 120, 512},
    {"the reverb off by its time, though its level is up",
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, 44100, 120, 512},
    {"the chorus alone", {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, 44100, 120, 512 + 1601},
    // 1.5 * 2.05 s * 44100 = 135607.5, so 135608 frames, and the longest comb.
    {"the reverb alone at time 0.5", {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.2f}, 44100, 120,
     512 + 135608 + 1153},
    {"chorus and reverb",
     {0.0f, 0.0f, 0.0f, 0.2f, 0.5f, 0.2f}, 44100, 120, 512 + 1601 + 135608 + 1153},
    // 1/1 at 120 BPM is 88200 samples, at 60 BPM 176400; no feedback: one echo.
    {"one echo of a whole note", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 44100, 120, 512 + 88200},
    {"one echo of a whole note at 60 BPM", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 44100, 60,
     512 + 176400},
    {"no tempo: the engine's own 120 BPM", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 44100, kNoTempo,
     512 + 88200},
    {"a tempo the engine refuses: its own 120 BPM", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 44100,
     5000, 512 + 88200},
    // Time 0.5 selects 1/8: 11025 samples; feedback 1 is gain 0.9, 99 echoes.
    {"99 echoes of an eighth", {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}, 44100, 120,
     512 + 99 * 11025},
    // Gain 0.45: 4.5 / -log10(0.45) = 12.98, so 13 echoes; 1/32 at 48 kHz and 120 BPM is 3000.
    {"13 echoes of a 32nd", {0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f}, 48000, 120, 512 + 13 * 3000},
    // A whole note at 1 BPM is 240 s, 10584000 samples, 98240 modulo the line of 2^20.
    {"the delay's length modulo its line", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 44100, 1,
     512 + 98240},
    {"all three", {1.0f, 0.0f, 1.0f, 0.2f, 0.5f, 0.2f}, 44100, 120,
     512 + 88200 + 1601 + 135608 + 1153},
};

TEST(EffectTail, IsTheSumOfWhatEachEffectAddsAtItsSettings) {
    for (const TailCase& c : kCases)
        EXPECT_EQ(effectTailFrames(c.settings, c.rate, c.tempo), c.frames) << c.what;
}

TEST(EffectTail, ARateThatTimesNothingLeavesTheFrame) {
    const EffectSettings all{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (double rate : {0.0, -44100.0, kNoTempo, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(effectTailFrames(all, rate, 120), 512u) << rate;
}

}  // namespace
