// JACK's bar, beat and tick as the plug-in's tempo and position in quarter notes, and no time
// information at all where there is no timebase master or it says nothing sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cli/play/TransportTime.h"

namespace {

// A timebase master at 120 BPM in 4/4, at bar 3, beat 2, half a beat on.
jack_position_t fourFour() {
    jack_position_t position{};
    position.frame_rate = 44100;
    position.frame = 123456;
    position.valid = JackPositionBBT;
    position.bar = 3;
    position.beat = 2;
    position.tick = 960;
    position.ticks_per_beat = 1920;
    position.beats_per_bar = 4;
    position.beat_type = 4;
    position.beats_per_minute = 120;
    return position;
}

TEST(TransportTime, NoneWithoutBarBeatAndTick) {
    jack_position_t position = fourFour();
    position.valid = static_cast<jack_position_bits_t>(0);
    EXPECT_FALSE(transportTimeInfo(position, JackTransportRolling));
}

TEST(TransportTime, PositionInQuarterNotesFromBarBeatAndTick) {
    const std::optional<VstTimeInfo> info = transportTimeInfo(fourFour(), JackTransportRolling);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tempo, 120.0);
    EXPECT_EQ(info->ppqPos, 9.5);  // two bars of four, one beat, half a beat
    EXPECT_EQ(info->barStartPos, 8.0);
    EXPECT_EQ(info->samplePos, 123456.0);
    EXPECT_EQ(info->sampleRate, 44100.0);
    EXPECT_EQ(info->timeSigNumerator, 4);
    EXPECT_EQ(info->timeSigDenominator, 4);
    EXPECT_EQ(info->flags, kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid |
                               kVstTransportPlaying);

    const std::optional<VstTimeInfo> stopped = transportTimeInfo(fourFour(), JackTransportStopped);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->flags & kVstTransportPlaying);
}

TEST(TransportTime, BeatsOfOtherNotesAreCountedInQuarters) {
    jack_position_t position = fourFour();
    position.beats_per_bar = 6;
    position.beat_type = 8;
    position.beats_per_minute = 180;  // eighth notes
    position.bar = 2;
    position.beat = 4;
    position.tick = 0;
    const std::optional<VstTimeInfo> info = transportTimeInfo(position, JackTransportRolling);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tempo, 90.0);
    EXPECT_EQ(info->ppqPos, 4.5);  // nine eighths
    EXPECT_EQ(info->barStartPos, 3.0);
    EXPECT_EQ(info->timeSigNumerator, 6);
    EXPECT_EQ(info->timeSigDenominator, 8);
}

TEST(TransportTime, FineTicksAndAnOffsetBeforeThePeriod) {
    jack_position_t position = fourFour();
    position.valid = static_cast<jack_position_bits_t>(JackPositionBBT | JackTickDouble);
    position.tick_double = 480.0;
    const std::optional<VstTimeInfo> fine = transportTimeInfo(position, JackTransportRolling);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->ppqPos, 9.25);

    // Bar, beat and tick of 11025 frames before the period: a quarter of a second, half a beat.
    position.valid = static_cast<jack_position_bits_t>(JackPositionBBT | JackBBTFrameOffset);
    position.bbt_offset = 11025;
    const std::optional<VstTimeInfo> offset = transportTimeInfo(position, JackTransportRolling);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->ppqPos, 10.0);
}

TEST(TransportTime, NoneFromAMasterThatSaysNothingSound) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto broken = [](auto change) {
        jack_position_t position = fourFour();
        change(position);
        return !transportTimeInfo(position, JackTransportRolling).has_value();
    };
    EXPECT_TRUE(broken([](jack_position_t& p) { p.beats_per_minute = 0; }));
    EXPECT_TRUE(broken([&](jack_position_t& p) { p.beats_per_minute = nan; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.beats_per_bar = 0; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.beats_per_bar = 1e30f; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.beat_type = 0; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.ticks_per_beat = 0; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.bar = 0; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.beat = 0; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.tick = -1; }));
    EXPECT_TRUE(broken([](jack_position_t& p) { p.frame_rate = 0; }));
}

}  // namespace
