// Each slot's pointer is set once; adding an event only fills its slot.
#include "cli/play/PeriodEventList.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The length of a channel message by its status byte: program change and channel pressure carry
// one data byte, the others two.
std::size_t messageLength(unsigned char status) {
    const unsigned kind = status & 0xF0u;
    return kind == 0xC0u || kind == 0xD0u ? 2 : 3;
}

}  // namespace

PeriodEventList::PeriodEventList() {
    new (words) VstEvents{};
    auto* pointers = reinterpret_cast<unsigned char*>(words) + kPointersOffset;
    for (int i = 0; i < kCapacity; ++i) {
        VstEvent* event = reinterpret_cast<VstEvent*>(&events[i]);
        std::memcpy(pointers + static_cast<std::size_t>(i) * sizeof(VstEvent*), &event,
                    sizeof(event));
    }
}

void PeriodEventList::clear(std::uint32_t periodFrames) {
    header()->numEvents = 0;
    frames = periodFrames;
    lastFrame = 0;
}

void PeriodEventList::add(std::uint32_t frame, const unsigned char* bytes, std::size_t size) {
    VstEvents* list = header();
    if (!bytes || size == 0 || list->numEvents == kCapacity || frames == 0) return;
    const unsigned char status = bytes[0];
    // Below 0x80 a data byte without its status (JACK has no running status); from 0xF0 SysEx,
    // system common and real-time messages, which the plug-in does not take.
    if (status < 0x80 || status >= 0xF0) return;
    const std::size_t length = messageLength(status);
    if (size < length) return;
    for (std::size_t i = 1; i < length; ++i)
        if (bytes[i] & 0x80) return;

    lastFrame = std::clamp(frame, lastFrame, frames - 1);
    VstMidiEvent& event = events[list->numEvents++];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = static_cast<VstInt32>(lastFrame);
    for (std::size_t i = 0; i < length; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
}
