// The tail against sums worked out by hand from the modules' constants: the vocoder's frame of
// 512; the voices' release, falling by 0.89 r + 0.01 every 100 control steps of 2 ms, to -90 dB
// (225 steps at r 0, 1316 at 0.5, 9835 at 1); each echo of the delay until they fall 90 dB below
// the first (at feedback f the gain is 0.9 f: 99 echoes at 0.9, 13 at 0.45, one at 0); the
// chorus's taps reach 1601 back; the reverb falls 60 dB in 3.9 t + 0.1 s, its longest comb 1153.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "formats/common/InstrumentTail.h"

namespace {

constexpr double kNoTempo = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint32_t kFrame = 512;
constexpr std::uint32_t kShortRelease = 225 * 441 / 5;  // 19845 frames at 44.1 kHz

struct TailCase {
    const char* what;
    // Release, delay time, feedback and level, chorus level, reverb time and level.
    TailSettings settings;
    double rate;
    double tempo;
    std::uint32_t frames;
};

const TailCase kCases[] = {
    {"every effect off, the shortest release", {0, 0, 1, 0, 0, 1, 0}, 44100, 120,
     kFrame + kShortRelease},
    {"the longest release", {1, 0, 0, 0, 0, 0, 0}, 44100, 120, kFrame + 9835 * 441 / 5},
    // 1316 steps of 96 frames.
    {"a middle release at 48 kHz", {0.5f, 0, 0, 0, 0, 0, 0}, 48000, 120, kFrame + 1316 * 96},
    {"the reverb off by its time, though its level is up", {0, 0, 0, 0, 0, 0, 1}, 44100, 120,
     kFrame + kShortRelease},
    {"the chorus alone", {0, 0, 0, 0, 0.5f, 0, 0}, 44100, 120, kFrame + kShortRelease + 1601},
    // 1.5 * 2.05 s * 44100 = 135607.5, so 135608 frames, and the longest comb.
    {"the reverb alone at time 0.5", {0, 0, 0, 0, 0, 0.5f, 0.2f}, 44100, 120,
     kFrame + kShortRelease + 135608 + 1153},
    // 1/1 at 120 BPM is 88200 samples, at 60 BPM 176400; no feedback: one echo.
    {"one echo of a whole note", {0, 1, 0, 1, 0, 0, 0}, 44100, 120,
     kFrame + kShortRelease + 88200},
    {"one echo of a whole note at 60 BPM", {0, 1, 0, 1, 0, 0, 0}, 44100, 60,
     kFrame + kShortRelease + 176400},
    {"no tempo: the engine's own 120 BPM", {0, 1, 0, 1, 0, 0, 0}, 44100, kNoTempo,
     kFrame + kShortRelease + 88200},
    {"a tempo the engine refuses: its own 120 BPM", {0, 1, 0, 1, 0, 0, 0}, 44100, 5000,
     kFrame + kShortRelease + 88200},
    // A whole note at 1 BPM is 240 s, 10584000 samples, 98240 modulo the line of 2^20.
    {"the delay's length modulo its line", {0, 1, 0, 1, 0, 0, 0}, 44100, 1,
     kFrame + kShortRelease + 98240},
    // Time 0.5 selects 1/8: 11025 samples; feedback 1 is gain 0.9, 99 echoes.
    {"99 echoes of an eighth", {0, 0.5f, 1, 0.5f, 0, 0, 0}, 44100, 120,
     kFrame + kShortRelease + 99 * 11025},
    // Gain 0.45: 4.5 / -log10(0.45) = 12.98, so 13 echoes; 1/32 at 48 kHz and 120 BPM is 3000;
    // the shortest release there is 225 steps of 96 frames.
    {"13 echoes of a 32nd", {0, 0, 0.5f, 1, 0, 0, 0}, 48000, 120, kFrame + 225 * 96 + 13 * 3000},
    {"all of them", {0, 1, 0, 1, 0.2f, 0.5f, 0.2f}, 44100, 120,
     kFrame + kShortRelease + 88200 + 1601 + 135608 + 1153},
};

TEST(InstrumentTail, IsTheSumOfWhatEachPartAddsAtItsSettings) {
    for (const TailCase& c : kCases)
        EXPECT_EQ(tailFrames(c.settings, c.rate, c.tempo), c.frames) << c.what;
}

TEST(InstrumentTail, ARateThatTimesNothingLeavesTheFrame) {
    const TailSettings all{1, 1, 1, 1, 1, 1, 1};
    for (double rate : {0.0, -44100.0, kNoTempo, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(tailFrames(all, rate, 120), kFrame) << rate;
}

}  // namespace
