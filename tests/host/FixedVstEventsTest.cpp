// The fixed event record the formats and the player hand to effProcessEvents: the plug-in finds
// every event through the pointers after the header, as many as there is room for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/FixedVstEvents.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Through the pointers the plug-in follows, past the two the record declares.
const VstMidiEvent& followed(FixedVstEvents<3>& list, int index) {
    return *reinterpret_cast<const VstMidiEvent*>(list.list()->events[index]);
}

Bytes bytesOf(const VstMidiEvent& event) {
    return {
        static_cast<std::uint8_t>(event.midiData[0]), static_cast<std::uint8_t>(event.midiData[1]),
        static_cast<std::uint8_t>(event.midiData[2]), static_cast<std::uint8_t>(event.midiData[3])};
}

void add(FixedVstEvents<3>& list, std::int32_t delta, const Bytes& bytes) {
    list.add(delta, bytes.data(), bytes.size());
}

TEST(FixedVstEvents, HoldsMessagesOfOneToThreeBytesAsMidiEvents) {
    FixedVstEvents<3> list;
    EXPECT_EQ(list.list()->numEvents, 0);
    add(list, 0, {0x90, 60, 100});
    add(list, 31, {0xC2, 5});
    add(list, 31, {0xF8});

    const std::vector<std::pair<std::int32_t, Bytes>> expected = {
        {0, {0x90, 60, 100, 0}}, {31, {0xC2, 5, 0, 0}}, {31, {0xF8, 0, 0, 0}}};
    ASSERT_EQ(list.list()->numEvents, 3);
    for (int i = 0; i < 3; ++i) {
        const VstMidiEvent& event = followed(list, i);
        EXPECT_EQ(&event, &list[i]);
        EXPECT_EQ(event.type, kVstMidiType);
        EXPECT_EQ(event.byteSize, static_cast<VstInt32>(sizeof(VstMidiEvent)));
        EXPECT_EQ(event.deltaFrames, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(bytesOf(event), expected[static_cast<std::size_t>(i)].second);
        EXPECT_EQ(event.flags, 0);
        EXPECT_EQ(event.noteLength, 0);
        EXPECT_EQ(event.noteOffset, 0);
        EXPECT_EQ(event.detune, 0);
        EXPECT_EQ(event.noteOffVelocity, 0);
    }
}

TEST(FixedVstEvents, LeavesOutEmptyAndLongerMessages) {
    FixedVstEvents<3> list;
    add(list, 0, {});
    add(list, 1, {0xF0, 0x7E, 0x7F, 0xF7});  // SysEx
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.list()->numEvents, 0);
}

TEST(FixedVstEvents, DropsWhatDoesNotFitUntilCleared) {
    FixedVstEvents<3> list;
    for (std::uint8_t value = 100; value < 105; ++value) add(list, value, {0xB0, 7, value});
    ASSERT_EQ(list.size(), 3);
    const std::vector<Bytes> kept = {{0xB0, 7, 100, 0}, {0xB0, 7, 101, 0}, {0xB0, 7, 102, 0}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bytesOf(followed(list, i)), kept[i]);

    // A slot used again keeps its pointer and nothing of the event it held.
    const VstEvent* first = list.list()->events[0];
    list.clear();
    EXPECT_EQ(list.list()->numEvents, 0);
    add(list, 9, {0xD0, 64});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.list()->events[0], first);
    EXPECT_EQ(followed(list, 0).deltaFrames, 9);
    EXPECT_EQ(bytesOf(followed(list, 0)), (Bytes{0xD0, 64, 0, 0}));
}

}  // namespace
