// Each slot's pointer is set once; adding an event only fills its slot.
#include "formats/common/FixedEventList.h"

#include <new>

// Builds a VST event list in storage the object holds itself: a VstEvents header placed in words,
// with its pointers aimed at the slots of events, which add fills in turn.
FixedEventList::FixedEventList() {
    new (words) VstEvents{};
    for (int i = 0; i < kCapacity; ++i) pointers()[i] = reinterpret_cast<VstEvent*>(&events[i]);
}

void FixedEventList::add(std::int32_t deltaFrames, const std::uint8_t* bytes, std::size_t size) {
    VstEvents* list = header();
    // Empty messages, those over three bytes and those past kCapacity are dropped silently.
    if (size == 0 || size > 3 || list->numEvents == kCapacity) return;
    VstMidiEvent& event = events[list->numEvents++];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    for (std::size_t i = 0; i < size; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
}
