// The MIDI of a period as the plug-in gets it: channel messages at their frames, everything else
// skipped, never a byte read past what JACK handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cli/play/PeriodEventList.h"

namespace {

constexpr std::uint32_t kPeriod = 256;

// The bytes in storage of exactly their size, so that a read past them is a sanitizer's finding.
void add(PeriodEventList& list, std::uint32_t frame, std::vector<unsigned char> bytes) {
    const auto exact = std::make_unique<unsigned char[]>(bytes.size());
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    list.add(frame, exact.get(), bytes.size());
}

std::vector<unsigned char> bytesOf(const VstMidiEvent& event) {
    return {static_cast<unsigned char>(event.midiData[0]),
            static_cast<unsigned char>(event.midiData[1]),
            static_cast<unsigned char>(event.midiData[2])};
}

TEST(PeriodEventList, TakesChannelMessagesAtTheirFrames) {
    PeriodEventList list;
    list.clear(kPeriod);
    add(list, 0, {0x90, 60, 100});
    add(list, 17, {0xB3, 57, 0});
    add(list, 17, {0xC0, 5});
    add(list, 100, {0xD1, 64});
    add(list, 255, {0xE0, 0x00, 0x50});

    ASSERT_EQ(list.size(), 5);
    const std::vector<std::pair<int, std::vector<unsigned char>>> expected = {
        {0, {0x90, 60, 100}}, {17, {0xB3, 57, 0}},     {17, {0xC0, 5, 0}},
        {100, {0xD1, 64, 0}}, {255, {0xE0, 0x00, 0x50}}};
    VstEvents* events = list.list();
    ASSERT_EQ(events->numEvents, 5);
    for (int i = 0; i < 5; ++i) {
        // Through the pointers the plug-in follows, past the two the record declares.
        VstEvent* const* pointers = events->events;
        const auto* event = reinterpret_cast<const VstMidiEvent*>(pointers[i]);
        EXPECT_EQ(event->type, kVstMidiType);
        EXPECT_EQ(event->byteSize, static_cast<VstInt32>(sizeof(VstMidiEvent)));
        EXPECT_EQ(event->deltaFrames, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(bytesOf(*event), expected[static_cast<std::size_t>(i)].second);
    }
}

TEST(PeriodEventList, SkipsWhatIsNoChannelMessageAndReadsNothingPastIt) {
    PeriodEventList list;
    list.clear(kPeriod);
    add(list, 1, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});  // SysEx
    add(list, 2, {0xF8});                                // clock
    add(list, 3, {0xF2, 0x10, 0x20});                    // song position
    add(list, 4, {0x90, 60});                            // a note cut short
    add(list, 5, {0xC0});                                // a program change cut short
    add(list, 6, {60, 100});                             // no status byte
    add(list, 7, {0x90, 60, 0x90});                      // a status byte as data
    add(list, 8, {});
    list.add(9, nullptr, 3);
    EXPECT_EQ(list.size(), 0);

    // A message with bytes after it: the message alone.
    add(list, 10, {0xC0, 7, 0x90, 60, 100});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(bytesOf(list[0]), (std::vector<unsigned char>{0xC0, 7, 0}));
}

TEST(PeriodEventList, KeepsEventsInsideThePeriodAndInOrder) {
    PeriodEventList list;
    list.clear(kPeriod);
    add(list, 50, {0x90, 60, 100});
    add(list, 20, {0x80, 60, 0});    // earlier than the last: at the last one's frame
    add(list, 9999, {0x90, 62, 1});  // past the end: the period's last frame
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].deltaFrames, 50);
    EXPECT_EQ(list[1].deltaFrames, 50);
    EXPECT_EQ(list[2].deltaFrames, 255);

    list.clear(kPeriod);
    EXPECT_EQ(list.size(), 0);
    add(list, 3, {0x90, 60, 100});
    EXPECT_EQ(list[0].deltaFrames, 3);
}

TEST(PeriodEventList, DropsWhatDoesNotFit) {
    PeriodEventList list;
    list.clear(kPeriod);
    for (int i = 0; i < PeriodEventList::kCapacity + 10; ++i)
        add(list, static_cast<std::uint32_t>(i) % kPeriod,
            {0xB0, 57, static_cast<unsigned char>(i & 0x7F)});
    EXPECT_EQ(list.size(), PeriodEventList::kCapacity);
    EXPECT_EQ(list.list()->numEvents, PeriodEventList::kCapacity);
}

}  // namespace
