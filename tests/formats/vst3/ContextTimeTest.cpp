// The process context as the engine's time: what each valid field becomes, what an invalid or
// meaningless one leaves out, the position carried forward to a stretch inside the block while
// the transport rolls, and each block's context followed whatever moved since the last.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/vst3/ContextTime.h"

using namespace vst3;

namespace {

// Feeds ProcessContext values to ContextTime and compares the VstTimeInfo that comes back. The
// order is the same throughout: begin() takes a block's context and sample rate, then at() gives
// the time at an offset in samples into that block. Two tests run tables of cases, one starting
// afresh for every case and one carrying a single context and ContextTime through all of them, and
// expectTime() compares the fields both tables share.
constexpr double kRate = 44100.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using State = ProcessContext::StatesAndFlags;

// The base the cases change. Its 88200 samples are 2 seconds, or 4 quarter notes at 120 BPM, while
// the song position says 8.0, so a ppqPos worked out from the samples would not pass.
ProcessContext rolling() {
    // Zeroed first, so metre, bar and cycle start out as 0 with their state bits off.
    ProcessContext context{};
    context.state = State::kPlaying | State::kTempoValid | State::kProjectTimeMusicValid;
    context.sampleRate = kRate;
    context.projectTimeSamples = 88200;
    context.projectTimeMusic = 8.0;
    context.tempo = 120.0;
    return context;
}

// What the engine reads of a record.
struct EngineTime {
    double samplePos, ppqPos, tempo;
    VstInt32 flags;
};

void expectTime(const VstTimeInfo* info, double rate, const EngineTime& expected) {
    // A failed ASSERT leaves only this function, not the test that called it, so a caller that
    // goes on to use info has to check it again.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->samplePos, expected.samplePos);
    EXPECT_EQ(info->ppqPos, expected.ppqPos);
    EXPECT_EQ(info->tempo, expected.tempo);
    EXPECT_EQ(info->sampleRate, rate);
    // The whole set of flags is compared: a field left out must lose its flag as well as its
    // value.
    EXPECT_EQ(info->flags, expected.flags);
}

TEST(ContextTime, WithoutAContextThereIsNoTime) {
    ContextTime time;
    time.begin(nullptr, kRate);
    // Asking for a time is allowed without a context; the answer is null.
    EXPECT_EQ(time.at(0), nullptr);
}

TEST(ContextTime, EachFieldAsTheEngineReadsIt) {
    // Three cases share the offset 22050 to separate what moves the position. Rolling with a
    // tempo, the samples reach 110250 and the quarter notes 9.0; stopped, both stay; rolling
    // without a tempo, the samples still reach 110250 but the quarter notes stay at 8.0.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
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
        // A fresh context and a fresh ContextTime for each case, so no case depends on the ones
        // before it.
        ProcessContext context = rolling();
        c.change(context);
        ContextTime time;
        time.begin(&context, kRate);
        expectTime(time.at(c.offset), kRate, {c.samplePos, c.ppqPos, c.tempo, c.flags});
    }
}

TEST(ContextTime, MetreBarAndCycle) {
    ProcessContext context = rolling();
    context.state |=
        State::kTimeSigValid | State::kBarPositionValid | State::kCycleValid | State::kCycleActive;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    // In 3/4 the bar from 6.0 to 9.0 holds the song position 8.0.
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
    // Masked, because the playing, tempo and position flags of rolling() are set as well.
    EXPECT_EQ(info->flags & expected, expected);

    // A metre of no beats is none.
    context.timeSigDenominator = 0;
    // The changed context goes through begin() again, as a new block's would.
    time.begin(&context, kRate);
    EXPECT_EQ(time.at(0)->flags & kVstTimeSigValid, 0);
}

// One record serves block after block: each block's context differs from the one before it in
// what the case changes, and the record follows, its positions and every other field alike.
TEST(ContextTime, FollowsEveryChangeFromBlockToBlock) {
    // The rows build on each other, so their order matters and a row moved or removed changes what
    // later ones must expect. For example, the song position 2.0 set by "a position again" is what
    // "a higher rate" carries on to 3.0.
    const struct {
        const char* name;
        // The rate is changed apart from the context, whose sampleRate stays at 44100 throughout.
        // The row at 48000 thus shows that the rate given to begin() is the one that counts.
        void (*change)(ProcessContext&, double& rate);
        int32 offset;
        double samplePos, ppqPos, tempo;
        VstInt32 flags;
        VstInt32 timeSigNumerator;
        double barStartPos, cycleEndPos;
    } cases[] = {
        {"the first block", [](ProcessContext&, double&) {}, 0, 88200.0, 8.0, 120.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        // Half a second on at 120 BPM: a quarter note, and another inside the block.
        {"the next block",
         [](ProcessContext& c, double&) {
             // 22050 samples after the first block's 88200; the offset of another 22050 gives the
             // 132300 and 10.0 expected.
             c.projectTimeSamples = 110250;
             c.projectTimeMusic = 9.0;
         },
         22050, 132300.0, 10.0, 120.0, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0,
         0.0, 0.0},
        {"a jump back to the start",
         [](ProcessContext& c, double&) {
             // Backwards, so a record that only ever moves on would fail here.
             c.projectTimeSamples = 0;
             c.projectTimeMusic = 0.0;
         },
         0, 0.0, 0.0, 120.0, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        // A second at 60 BPM: a quarter note.
        {"a slower tempo", [](ProcessContext& c, double&) { c.tempo = 60.0; }, 44100, 44100.0, 1.0,
         60.0, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        {"a metre", [](ProcessContext& c, double&) {
             c.state |= State::kTimeSigValid;
             c.timeSigNumerator = 3;
             c.timeSigDenominator = 4;
         },
         0, 0.0, 0.0, 60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid, 3, 0.0, 0.0},
        {"a bar", [](ProcessContext& c, double&) {
             c.state |= State::kBarPositionValid;
             // A bar start below zero differs from the 0.0 the record held so far, and the next
             // row takes it back to 0.0 with the flag still set.
             c.barPositionMusic = -3.0;
         },
         0, 0.0, 0.0, 60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid |
             kVstBarsValid,
         3, -3.0, 0.0},
        {"the next bar", [](ProcessContext& c, double&) { c.barPositionMusic = 0.0; }, 0, 0.0, 0.0,
         60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid |
             kVstBarsValid,
         3, 0.0, 0.0},
        {"a cycle", [](ProcessContext& c, double&) {
             c.state |= State::kCycleValid;
             // Only the end is set: the cycle's start stays 0.0 in the context.
             c.cycleEndMusic = 12.0;
         },
         0, 0.0, 0.0, 60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid |
             kVstBarsValid | kVstCyclePosValid,
         3, 0.0, 12.0},
        {"a longer cycle", [](ProcessContext& c, double&) { c.cycleEndMusic = 16.0; }, 0, 0.0, 0.0,
         60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid |
             kVstBarsValid | kVstCyclePosValid,
         3, 0.0, 16.0},
        {"no metre again", [](ProcessContext& c, double&) { c.state &= ~State::kTimeSigValid; }, 0,
         0.0, 0.0, 60.0,
         kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid |
             kVstCyclePosValid,
         0, 0.0, 16.0},
        {"no position that is a number",
         [](ProcessContext& c, double&) {
             // The context still holds 16.0 as its cycle end, but the record must fall back to 0.0
             // once the bit is off. The row before asks the same of the metre, whose numerator
             // goes from 3 to 0.
             c.state &= ~(State::kBarPositionValid | State::kCycleValid);
             // The state bit for the song position stays on, so it is the value alone that must
             // take kVstPpqPosValid away.
             c.projectTimeMusic = kNaN;
         },
         0, 0.0, 0.0, 60.0, kVstTransportPlaying | kVstTempoValid, 0, 0.0, 0.0},
        {"a position again", [](ProcessContext& c, double&) { c.projectTimeMusic = 2.0; }, 0, 0.0,
         2.0, 60.0, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        // A second at 60 BPM, counted at the new rate.
        {"a higher rate", [](ProcessContext&, double& rate) { rate = 48000.0; }, 48000, 48000.0,
         3.0, 60.0, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        {"stopped", [](ProcessContext& c, double&) { c.state &= ~State::kPlaying; }, 48000, 0.0,
         2.0, 60.0, kVstTempoValid | kVstPpqPosValid, 0, 0.0, 0.0},
        {"no tempo", [](ProcessContext& c, double&) { c.state &= ~State::kTempoValid; }, 0, 0.0,
         2.0, 0.0, kVstPpqPosValid, 0, 0.0, 0.0},
    };
    // These three live outside the loop, which is what lets the changes add up from row to row.
    ProcessContext context = rolling();
    double rate = kRate;
    ContextTime time;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(context, rate);
        time.begin(&context, rate);
        const VstTimeInfo* info = time.at(c.offset);
        expectTime(info, rate, {c.samplePos, c.ppqPos, c.tempo, c.flags});
        // expectTime() has already reported a null; this skips the reads below, which would crash
        // on it.
        if (!info) continue;
        EXPECT_EQ(info->timeSigNumerator, c.timeSigNumerator);
        EXPECT_EQ(info->barStartPos, c.barStartPos);
        EXPECT_EQ(info->cycleEndPos, c.cycleEndPos);
    }
    // A block without a context has no time, and the one after it has its own again.
    time.begin(nullptr, rate);
    EXPECT_EQ(time.at(0), nullptr);
    time.begin(&context, rate);
    ASSERT_NE(time.at(0), nullptr);
    // The position set in the table's last rows, with the transport stopped by then.
    EXPECT_EQ(time.at(0)->ppqPos, 2.0);
}

}  // namespace
