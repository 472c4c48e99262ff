// The voice lamp's rules in frames of audio: the -60 dBFS threshold, the 300 ms hold after the
// last block that reached it, and the warning after a second of held notes without a voice.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/VoiceLamp.h"

namespace {

constexpr float kSilence = 0.0f;

VoiceValues noGates() { return {}; }

VoiceValues oneNoteHeld() {
    VoiceValues gates;
    gates[3] = 0.5f;
    return gates;
}

// Quiet frames in blocks of at most 1000, as a host's blocks come.
void quiet(VoiceLamp& lamp, int frames, const VoiceValues& gates, int rate) {
    const std::vector<float> zeros(1000, kSilence);
    for (; frames > 0; frames -= 1000) {
        const int n = frames < 1000 ? frames : 1000;
        lamp.listen(zeros.data(), zeros.data(), n, gates, rate);
    }
}

void loudBlock(VoiceLamp& lamp, const VoiceValues& gates, int rate) {
    const std::vector<float> left(64, 0.5f), right(64, kSilence);
    lamp.listen(left.data(), right.data(), 64, gates, rate);
}

struct Peak {
    float value;
    bool right;      // in the right channel, else the left
    int at;          // frame of a 67-frame block: 5 in the four-frame part, 66 in the rest
    bool lit;
};

class VoiceLampThreshold : public testing::TestWithParam<Peak> {};

TEST_P(VoiceLampThreshold, APeakOfMinus60DbfsLightsIt) {
    const Peak& p = GetParam();
    std::vector<float> left(67, 0.0005f), right(67, -0.0005f);
    (p.right ? right : left)[static_cast<std::size_t>(p.at)] = p.value;
    VoiceLamp lamp;
    lamp.listen(left.data(), right.data(), 67, noGates(), 44100);
    EXPECT_EQ(lamp.state(), p.lit ? VoiceLamp::kVoice : VoiceLamp::kIdle);
}

INSTANTIATE_TEST_SUITE_P(Cases, VoiceLampThreshold,
                         testing::Values(Peak{0.001f, false, 5, true}, Peak{0.0009f, false, 5, false},
                                         Peak{-0.001f, true, 5, true}, Peak{-0.0009f, true, 5, false},
                                         Peak{0.001f, true, 66, true}, Peak{0.0009f, true, 66, false},
                                         Peak{-0.001f, false, 66, true}));

struct Rate {
    int rate;
    int hold;    // 300 ms in frames
    int second;  // 1 s in frames
};

// One step of a script: a loud 64-frame block or quiet frames, with a note held or none, and the
// state the lamp then shows.
enum Span { kLoud, kHoldLessOne, kSecondLessOne, kOne };
struct Step {
    Span span;
    bool held;
    VoiceLamp::State shown;
};
struct Script {
    const char* name;
    std::vector<Step> steps;
};

const Script kScripts[] = {
    {"LitForTheHoldAfterTheLastVoice",
     {{kLoud, false, VoiceLamp::kVoice},
      {kHoldLessOne, false, VoiceLamp::kVoice},
      {kOne, false, VoiceLamp::kIdle}}},
    {"WarnsAfterASecondOfNotesWithoutAVoice",
     {{kSecondLessOne, true, VoiceLamp::kIdle},
      {kOne, true, VoiceLamp::kNoVoice},
      // the voice arriving lights it at once; its going starts the second anew
      {kLoud, true, VoiceLamp::kVoice},
      {kSecondLessOne, true, VoiceLamp::kIdle},
      {kOne, true, VoiceLamp::kNoVoice},
      // letting the notes go ends the warning
      {kOne, false, VoiceLamp::kIdle}}},
    {"ReleasedNotesStartTheSecondAgain",
     {{kSecondLessOne, true, VoiceLamp::kIdle},
      {kOne, false, VoiceLamp::kIdle},
      {kSecondLessOne, true, VoiceLamp::kIdle}}},
};

class VoiceLampTiming : public testing::TestWithParam<std::tuple<Rate, Script>> {};

TEST_P(VoiceLampTiming, FollowsTheScript) {
    const auto& [r, script] = GetParam();
    VoiceLamp lamp;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        const VoiceValues gates = step.held ? oneNoteHeld() : noGates();
        if (step.span == kLoud)
            loudBlock(lamp, gates, r.rate);
        else
            quiet(lamp, step.span == kHoldLessOne     ? r.hold - 1
                        : step.span == kSecondLessOne ? r.second - 1
                                                      : 1,
                  gates, r.rate);
        EXPECT_EQ(lamp.state(), step.shown) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VoiceLampTiming,
                         testing::Combine(testing::Values(Rate{44100, 13230, 44100},
                                                          Rate{48000, 14400, 48000},
                                                          Rate{96000, 28800, 96000}),
                                          testing::ValuesIn(kScripts)),
                         [](const auto& c) {
                             return std::string(std::get<1>(c.param).name) + "At" +
                                    std::to_string(std::get<0>(c.param).rate);
                         });

TEST(VoiceLamp, ANoteOnAnyVoiceCounts) {
    for (int voice = 0; voice < kVoices; ++voice) {
        VoiceValues gates;
        gates[voice] = 1.0f / 127;
        VoiceLamp lamp;
        quiet(lamp, 44100, gates, 44100);
        EXPECT_EQ(lamp.state(), VoiceLamp::kNoVoice) << voice;
    }
}

TEST(VoiceLamp, AHigherRateLaterStillCountsFromTheLastVoice) {
    // A second and a half after the voice at 44100 Hz is long past 300 ms at 96000 Hz too.
    VoiceLamp lamp;
    loudBlock(lamp, noGates(), 44100);
    quiet(lamp, 66150, noGates(), 44100);
    quiet(lamp, 1, noGates(), 96000);
    EXPECT_EQ(lamp.state(), VoiceLamp::kIdle);
}

TEST(VoiceLamp, DarkensWhenTheHostStopsAndAnEmptyBlockChangesNothing) {
    VoiceLamp lamp;
    loudBlock(lamp, noGates(), 44100);
    lamp.listen(nullptr, nullptr, 0, noGates(), 44100);
    EXPECT_EQ(lamp.state(), VoiceLamp::kVoice);
    lamp.darken();
    EXPECT_EQ(lamp.state(), VoiceLamp::kIdle);
}

}  // namespace
