// A list of MIDI events as a host hands it to effProcessEvents: the VstEvents header followed by
// as many event pointers as there are events (the record declares room for two), word-aligned,
// valid until the next set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/vst/AEffect.h"

inline VstMidiEvent makeMidiEvent(int deltaFrames, int status, int data1, int data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

class VstEventList {
public:
    VstEventList() { set({}); }
    explicit VstEventList(std::vector<VstMidiEvent> midiEvents) { set(std::move(midiEvents)); }
    VstEventList(const VstEventList&) = delete;
    VstEventList& operator=(const VstEventList&) = delete;

    void set(std::vector<VstMidiEvent> midiEvents) {
        events = std::move(midiEvents);
        constexpr std::size_t pointersOffset = offsetof(VstEvents, events);
        const std::size_t bytes =
            std::max(sizeof(VstEvents), pointersOffset + events.size() * sizeof(VstEvent*));
        words.assign((bytes + sizeof(VstIntPtr) - 1) / sizeof(VstIntPtr), 0);
        auto* header = new (words.data()) VstEvents{};
        header->numEvents = static_cast<VstInt32>(events.size());
        auto* pointers = reinterpret_cast<unsigned char*>(words.data()) + pointersOffset;
        for (std::size_t i = 0; i < events.size(); ++i) {
            auto* event = reinterpret_cast<VstEvent*>(&events[i]);
            std::memcpy(pointers + i * sizeof(VstEvent*), &event, sizeof(event));
        }
    }

    VstEvents* list() { return reinterpret_cast<VstEvents*>(words.data()); }

private:
    std::vector<VstMidiEvent> events;
    std::vector<VstIntPtr> words;
};
