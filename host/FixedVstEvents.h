// A VstEvents record with room for Capacity MIDI events, as effProcessEvents takes it, in storage
// made once: each slot's pointer is set at construction, so that clearing and adding on the audio
// thread allocate nothing; the events past the room are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/vst/AEffect.h"

template <int Capacity>
class FixedVstEvents {
public:
    static_assert(Capacity > 0);
    static constexpr int kCapacity = Capacity;

    FixedVstEvents() {
        new (words) VstEvents{};
        for (int i = 0; i < kCapacity; ++i)
            pointers()[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }

    FixedVstEvents(const FixedVstEvents&) = delete;
    FixedVstEvents& operator=(const FixedVstEvents&) = delete;

    void clear() { header()->numEvents = 0; }
    // A channel message of one to three bytes; anything longer (system exclusive) is left out.
    void add(std::int32_t deltaFrames, const std::uint8_t* bytes, std::size_t size) {
        VstEvents* list = header();
        if (size == 0 || size > 3 || list->numEvents == kCapacity) return;
        VstMidiEvent& event = events[list->numEvents++];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = deltaFrames;
        for (std::size_t i = 0; i < size; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
    }

    int size() const { return header()->numEvents; }
    const VstMidiEvent& operator[](int index) const { return events[index]; }
    VstEvents* list() { return header(); }

private:
    // The record declares two pointers and is followed by as many more as it holds.
    static constexpr std::size_t kPointersOffset = offsetof(VstEvents, events);
    static constexpr std::size_t kWords =
        (kPointersOffset + kCapacity * sizeof(VstEvent*) + sizeof(VstIntPtr) - 1) /
        sizeof(VstIntPtr);

    VstEvents* header() { return reinterpret_cast<VstEvents*>(words); }
    const VstEvents* header() const { return reinterpret_cast<const VstEvents*>(words); }
    VstEvent** pointers() {
        return reinterpret_cast<VstEvent**>(reinterpret_cast<unsigned char*>(words) +
                                            kPointersOffset);
    }

    VstIntPtr words[kWords] = {};
    VstMidiEvent events[kCapacity] = {};
};
