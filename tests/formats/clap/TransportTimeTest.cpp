// The host's transport as the engine's time: the block's, carried forward to a frame inside the
// block while it rolls, and a transport event's from its own frame on, carried forward from that
// frame, not from the block's start; each block's transport followed whatever moved since the
// last.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "formats/clap/TransportTime.h"

namespace {

constexpr double kRate = 44100.0;

// Rolling at this tempo, at this many quarter notes and seconds into the song.
clap_event_transport_t rolling(double bpm, double beats, double seconds) {
    clap_event_transport_t transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = bpm;
    transport.song_pos_beats = static_cast<clap_beattime>(beats * CLAP_BEATTIME_FACTOR);
    transport.song_pos_seconds = static_cast<clap_sectime>(seconds * CLAP_SECTIME_FACTOR);
    return transport;
}

TEST(ClapTransportTime, WithoutATransportThereIsNoTime) {
    TransportTime time;
    time.setSampleRate(kRate);
    time.begin(nullptr);
    EXPECT_EQ(time.at(0), nullptr);
    // A transport event inside the block brings one.
    time.change(rolling(120.0, 8.0, 4.0), 300);
    ASSERT_NE(time.at(300), nullptr);
    EXPECT_EQ(time.at(300)->ppqPos, 8.0);
}

TEST(ClapTransportTime, MovesOnFromTheFrameOfTheLastTransport) {
    TransportTime time;
    time.setSampleRate(kRate);
    const clap_event_transport_t start = rolling(120.0, 8.0, 4.0);
    time.begin(&start);
    const struct {
        const char* name;
        std::optional<std::uint32_t> changeAt;  // none: the block's own transport
        clap_event_transport_t transport;
        std::uint32_t frame;
        double ppqPos, samplePos, tempo;
    } cases[] = {
        {"the block's start", std::nullopt, start, 0, 8.0, 176400.0, 120.0},
        // Half a second at 120 BPM: a quarter note.
        {"half a second in", std::nullopt, start, 22050, 9.0, 198450.0, 120.0},
        {"a transport event at its frame", 1000, rolling(90.0, 16.0, 10.0), 1000, 16.0, 441000.0,
         90.0},
        // Two thirds of a second at 90 BPM: a quarter note.
        {"two thirds of a second after it", 1000, rolling(90.0, 16.0, 10.0), 30400, 17.0,
         470400.0, 90.0},
        // The same tempo from elsewhere: only the positions differ, and they count from here.
        {"a jump at its frame", 40000, rolling(90.0, 30.0, 15.0), 40000, 30.0, 661500.0, 90.0},
        {"two thirds of a second after the jump", 40000, rolling(90.0, 30.0, 15.0), 69400, 31.0,
         690900.0, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.changeAt) time.change(c.transport, *c.changeAt);
        const VstTimeInfo* info = time.at(c.frame);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->ppqPos, c.ppqPos);
        EXPECT_EQ(info->samplePos, c.samplePos);
        EXPECT_EQ(info->tempo, c.tempo);
        EXPECT_TRUE(info->flags & kVstTransportPlaying);
    }

    // Stopped at a transport event: it stays where it stopped.
    clap_event_transport_t stopped = rolling(90.0, 20.0, 12.0);
    stopped.flags &= ~CLAP_TRANSPORT_IS_PLAYING;
    time.change(stopped, 2000);
    const VstTimeInfo* info = time.at(40000);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ppqPos, 20.0);
    EXPECT_EQ(info->samplePos, 529200.0);
    EXPECT_FALSE(info->flags & kVstTransportPlaying);

    // The next block counts from its own start again.
    time.begin(&start);
    EXPECT_EQ(time.at(22050)->ppqPos, 9.0);
}

// One record serves block after block: each block's transport differs from the one before it in
// what the case changes, and the record follows, its positions and every other field alike.
TEST(ClapTransportTime, FollowsEveryChangeFromBlockToBlock) {
    constexpr std::uint32_t kRolling =
        kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid;
    const struct {
        const char* name;
        void (*change)(clap_event_transport_t&);
        std::uint32_t frame;
        double samplePos, ppqPos, tempo;
        VstInt32 flags;
        VstInt32 timeSigNumerator;
        double barStartPos, cycleEndPos;
    } cases[] = {
        {"the first block", [](clap_event_transport_t&) {}, 0, 176400.0, 8.0, 120.0, kRolling, 0,
         0.0, 0.0},
        // Half a second on at 120 BPM: a quarter note, and another inside the block.
        {"the next block", [](clap_event_transport_t& t) { t = rolling(120.0, 9.0, 4.5); }, 22050,
         220500.0, 10.0, 120.0, kRolling, 0, 0.0, 0.0},
        {"a jump back to the start",
         [](clap_event_transport_t& t) { t = rolling(120.0, 0.0, 0.0); }, 0, 0.0, 0.0, 120.0,
         kRolling, 0, 0.0, 0.0},
        // A second at 60 BPM: a quarter note.
        {"a slower tempo", [](clap_event_transport_t& t) { t.tempo = 60.0; }, 44100, 44100.0, 1.0,
         60.0, kRolling, 0, 0.0, 0.0},
        {"a metre",
         [](clap_event_transport_t& t) {
             t.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
             t.tsig_num = 3;
             t.tsig_denom = 4;
         },
         0, 0.0, 0.0, 60.0, kRolling | kVstTimeSigValid, 3, 0.0, 0.0},
        {"another metre", [](clap_event_transport_t& t) { t.tsig_num = 5; }, 0, 0.0, 0.0, 60.0,
         kRolling | kVstTimeSigValid, 5, 0.0, 0.0},
        {"the next bar",
         [](clap_event_transport_t& t) { t.bar_start = 5 * CLAP_BEATTIME_FACTOR; }, 0, 0.0, 0.0,
         60.0, kRolling | kVstTimeSigValid, 5, 5.0, 0.0},
        {"a loop",
         [](clap_event_transport_t& t) {
             t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
             t.loop_end_beats = 12 * CLAP_BEATTIME_FACTOR;
         },
         0, 0.0, 0.0, 60.0,
         kRolling | kVstTimeSigValid | kVstCyclePosValid | kVstTransportCycleActive, 5, 5.0,
         12.0},
        {"a longer loop",
         [](clap_event_transport_t& t) { t.loop_end_beats = 16 * CLAP_BEATTIME_FACTOR; }, 0, 0.0,
         0.0, 60.0, kRolling | kVstTimeSigValid | kVstCyclePosValid | kVstTransportCycleActive,
         5, 5.0, 16.0},
        {"no loop and no metre",
         [](clap_event_transport_t& t) {
             t.flags &= ~(CLAP_TRANSPORT_IS_LOOP_ACTIVE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE);
         },
         0, 0.0, 0.0, 60.0, kRolling, 0, 5.0, 0.0},
        {"no beats timeline",
         [](clap_event_transport_t& t) { t.flags &= ~CLAP_TRANSPORT_HAS_BEATS_TIMELINE; }, 22050,
         22050.0, 0.0, 60.0, kVstTransportPlaying | kVstTempoValid, 0, 0.0, 0.0},
        {"no seconds timeline",
         [](clap_event_transport_t& t) {
             t.flags ^= CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
         },
         22050, 0.0, 0.5, 60.0, kRolling, 0, 5.0, 0.0},
        {"stopped", [](clap_event_transport_t& t) { t.flags &= ~CLAP_TRANSPORT_IS_PLAYING; },
         22050, 0.0, 0.0, 60.0, kVstTempoValid | kVstPpqPosValid | kVstBarsValid, 0, 5.0, 0.0},
        {"no tempo", [](clap_event_transport_t& t) { t.tempo = 0.0; }, 0, 0.0, 0.0, 0.0,
         kVstPpqPosValid | kVstBarsValid, 0, 5.0, 0.0},
    };
    clap_event_transport_t transport = rolling(120.0, 8.0, 4.0);
    TransportTime time;
    time.setSampleRate(kRate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(transport);
        time.begin(&transport);
        const VstTimeInfo* info = time.at(c.frame);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->samplePos, c.samplePos);
        EXPECT_EQ(info->ppqPos, c.ppqPos);
        EXPECT_EQ(info->tempo, c.tempo);
        EXPECT_EQ(info->flags, c.flags);
        EXPECT_EQ(info->timeSigNumerator, c.timeSigNumerator);
        EXPECT_EQ(info->barStartPos, c.barStartPos);
        EXPECT_EQ(info->cycleEndPos, c.cycleEndPos);
    }

    // A block without a transport has no time, and the one after it has its own again.
    time.begin(nullptr);
    EXPECT_EQ(time.at(0), nullptr);
    time.begin(&transport);
    ASSERT_NE(time.at(0), nullptr);
    EXPECT_EQ(time.at(0)->tempo, 0.0);

    // A new rate counts the same transport's frames anew: a second at 60 BPM is a quarter note.
    transport = rolling(60.0, 2.0, 1.0);
    time.begin(&transport);
    time.setSampleRate(48000.0);
    time.begin(&transport);
    EXPECT_EQ(time.at(48000)->ppqPos, 3.0);
    EXPECT_EQ(time.at(48000)->samplePos, 96000.0);
    EXPECT_EQ(time.at(48000)->sampleRate, 48000.0);
}

}  // namespace
