// The process context as the engine's time: what each valid field becomes, what an invalid or
// meaningless one leaves out, and the position carried forward to a stretch inside the block
// while the transport rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/vst3/ContextTime.h"

using namespace vst3;

namespace {

constexpr double kRate = 44100.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using State = ProcessContext::StatesAndFlags;

ProcessContext rolling() {
    ProcessContext context{};
    context.state = State::kPlaying | State::kTempoValid | State::kProjectTimeMusicValid;
    context.sampleRate = kRate;
    context.projectTimeSamples = 88200;
    context.projectTimeMusic = 8.0;
    context.tempo = 120.0;
    return context;
}

TEST(ContextTime, WithoutAContextThereIsNoTime) {
    ContextTime time;
    time.begin(nullptr, kRate);
    EXPECT_EQ(time.at(0), nullptr);
}

TEST(ContextTime, EachFieldAsTheEngineReadsIt) {
    const struct {
        const char* name;
        void (*change)(ProcessContext&);
        int32 offset;
        double samplePos, ppqPos, tempo;
        VstInt32 flags;
    } cases[] = {
        {"rolling", [](ProcessContext&) {}, 0, 88200, 8.0, 120.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid},
        // Half a second on at 120 BPM: one quarter note.
        {"half a second into the block", [](ProcessContext&) {}, 22050, 110250, 9.0, 120.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid},
        {"stopped", [](ProcessContext& c) { c.state &= ~State::kPlaying; }, 22050, 88200, 8.0,
         120.0, kVstTempoValid | kVstPpqPosValid},
        {"no tempo", [](ProcessContext& c) { c.state &= ~State::kTempoValid; }, 22050, 110250, 8.0,
         0.0, kVstTransportPlaying | kVstPpqPosValid},
        {"a tempo that is no number", [](ProcessContext& c) { c.tempo = kNaN; }, 0, 88200, 8.0, 0.0,
         kVstTransportPlaying | kVstPpqPosValid},
        {"a tempo below zero", [](ProcessContext& c) { c.tempo = -90.0; }, 0, 88200, 8.0, 0.0,
         kVstTransportPlaying | kVstPpqPosValid},
        {"no song position", [](ProcessContext& c) { c.state &= ~State::kProjectTimeMusicValid; },
         0, 88200, 0.0, 120.0, kVstTransportPlaying | kVstTempoValid},
        {"a song position that is no number", [](ProcessContext& c) { c.projectTimeMusic = kNaN; },
         0, 88200, 0.0, 120.0, kVstTransportPlaying | kVstTempoValid},
        {"recording", [](ProcessContext& c) { c.state |= State::kRecording; }, 0, 88200, 8.0, 120.0,
         kVstTransportPlaying | kVstTransportRecording | kVstTempoValid | kVstPpqPosValid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessContext context = rolling();
        c.change(context);
        ContextTime time;
        time.begin(&context, kRate);
        const VstTimeInfo* info = time.at(c.offset);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->samplePos, c.samplePos);
        EXPECT_EQ(info->ppqPos, c.ppqPos);
        EXPECT_EQ(info->tempo, c.tempo);
        EXPECT_EQ(info->sampleRate, kRate);
        EXPECT_EQ(info->flags, c.flags);
    }
}

TEST(ContextTime, MetreBarAndCycle) {
    ProcessContext context = rolling();
    context.state |=
        State::kTimeSigValid | State::kBarPositionValid | State::kCycleValid | State::kCycleActive;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    context.barPositionMusic = 6.0;
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 16.0;
    ContextTime time;
    time.begin(&context, kRate);
    const VstTimeInfo* info = time.at(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->timeSigNumerator, 3);
    EXPECT_EQ(info->timeSigDenominator, 4);
    EXPECT_EQ(info->barStartPos, 6.0);
    EXPECT_EQ(info->cycleStartPos, 4.0);
    EXPECT_EQ(info->cycleEndPos, 16.0);
    const VstInt32 expected =
        kVstTimeSigValid | kVstBarsValid | kVstCyclePosValid | kVstTransportCycleActive;
    EXPECT_EQ(info->flags & expected, expected);

    // A metre of no beats is none.
    context.timeSigDenominator = 0;
    time.begin(&context, kRate);
    EXPECT_EQ(time.at(0)->flags & kVstTimeSigValid, 0);
}

}  // namespace
