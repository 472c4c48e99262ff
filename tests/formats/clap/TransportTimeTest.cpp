// The host's transport as the engine's time: the block's, carried forward to a frame inside the
// block while it rolls, and a transport event's from its own frame on, carried forward from that
// frame, not from the block's start.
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

}  // namespace
