// time:Position into the VstTimeInfo the engine reads: bars and beats of the host's beat unit
// become quarter notes, and the position runs on at the host's speed between positions.
#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <cstdint>
#include <vector>

#include "formats/lv2/TransportClock.h"
#include "tests/formats/lv2/UridMap.h"

namespace {

// Builds LV2 time:Position atoms by hand and checks the VstTimeInfo that the clock makes of them.
// Each test builds an atom with position(), hands it to the clock's read() and compares
// timeInfo(), in some tests after advance() has moved the clock on by frames. The position is the
// same throughout apart from its speed and the optional running beat, so the expected numbers all
// start from sample 88200 and, without that beat, from quarter note 6.75.
class TransportClockTest : public testing::Test {
protected:
    // A position in 6/8 at bar 2 (counted from 0), 1.5 eighths into it, 90 BPM.
    const LV2_Atom_Object& position(float speed, bool withBeat) {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, urids.mapFeatureData());
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()),
                                  buffer.size() * sizeof(std::uint64_t));
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, 88200);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, speed);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_double(&forge, 90.0);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, 6.0f);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, 8);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, 2);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, 1.5f);
        // The running beat disagrees on purpose with the bar fields: 2 bars of 6 and 1.5 make 13.5
        // eighths, not 20, so a result shows which of the two was used.
        if (withBeat) {
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beat));
            lv2_atom_forge_double(&forge, 20.0);
        }
        lv2_atom_forge_pop(&forge, &frame);
        // The reference points into the fixture's buffer, so a later call overwrites the atom
        // returned by an earlier one.
        return *reinterpret_cast<const LV2_Atom_Object*>(buffer.data());
    }

    // Must stay declared before clock, whose initializer takes the map from it: members are built
    // in order of declaration.
    UridMap urids;
    // Elements of 64 bits give the 8-byte alignment atoms need; 64 of them leave 512 bytes for the
    // object.
    std::vector<std::uint64_t> buffer = std::vector<std::uint64_t>(64);
    TransportClock clock{*urids.mapFeatureData()};
};

TEST_F(TransportClockTest, GivesNoTimeBeforeTheHostSendsAPosition) {
    EXPECT_EQ(clock.timeInfo(), nullptr);
    clock.advance(512);
    EXPECT_EQ(clock.timeInfo(), nullptr);
}

TEST_F(TransportClockTest, TakesBarsAndBeatsOfTheBeatUnitAsQuarterNotes) {
    clock.setSampleRate(44100.0);
    const LV2_Atom_Object& sent = position(1.0f, false);
    ASSERT_TRUE(clock.isPosition(sent));
    clock.read(sent);
    const VstTimeInfo* time = clock.timeInfo();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->samplePos, 88200.0);
    EXPECT_EQ(time->sampleRate, 44100.0);
    EXPECT_EQ(time->tempo, 90.0);
    EXPECT_EQ(time->barStartPos, 6.0);  // 2 bars of 6 eighths, 3 quarter notes each
    EXPECT_EQ(time->ppqPos, 6.75);      // and 1.5 eighths
    EXPECT_EQ(time->timeSigNumerator, 6);
    EXPECT_EQ(time->timeSigDenominator, 8);
    // Compared whole, so an extra flag fails the test as a missing one does.
    EXPECT_EQ(time->flags, kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid |
                               kVstTimeSigValid);
}

TEST_F(TransportClockTest, PrefersTheHostsRunningBeat) {
    clock.read(position(1.0f, true));
    EXPECT_EQ(clock.timeInfo()->ppqPos, 10.0);  // 20 eighths
}

TEST_F(TransportClockTest, RunsOnAtTheHostsSpeed) {
    clock.setSampleRate(44100.0);
    clock.read(position(1.0f, false));
    clock.advance(44100);  // one second at 90 quarter notes a minute
    // 88200 and the 44100 frames just played. The quarter notes go from 6.75 to 8.25, still inside
    // the bar from 6 to 9.
    EXPECT_EQ(clock.timeInfo()->samplePos, 132300.0);
    EXPECT_DOUBLE_EQ(clock.timeInfo()->ppqPos, 8.25);
    EXPECT_EQ(clock.timeInfo()->barStartPos, 6.0);
    clock.advance(44100);
    EXPECT_DOUBLE_EQ(clock.timeInfo()->ppqPos, 9.75);
    EXPECT_EQ(clock.timeInfo()->barStartPos, 9.0);  // the next bar began at 9
}

TEST_F(TransportClockTest, MovesAtHalfTheRateAtHalfSpeed) {
    clock.setSampleRate(44100.0);
    clock.read(position(0.5f, false));
    clock.advance(44100);  // half a second of the song: 0.75 quarter notes at 90 a minute
    // Only 22050 of the 44100 frames count at speed 0.5.
    EXPECT_EQ(clock.timeInfo()->samplePos, 110250.0);
    EXPECT_DOUBLE_EQ(clock.timeInfo()->ppqPos, 7.5);
}

TEST_F(TransportClockTest, StandsStillWhileStopped) {
    clock.setSampleRate(44100.0);
    clock.read(position(0.0f, false));
    clock.advance(44100);
    EXPECT_EQ(clock.timeInfo()->samplePos, 88200.0);
    EXPECT_EQ(clock.timeInfo()->ppqPos, 6.75);
    // Speed 0 also takes the playing flag away, while the position stays readable.
    EXPECT_EQ(clock.timeInfo()->flags & kVstTransportPlaying, 0);
}

}  // namespace
