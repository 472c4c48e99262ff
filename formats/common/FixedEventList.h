// The MIDI events of one stretch of a run as effProcessEvents takes them, in storage made once:
// room for as many events as the engine's queue holds, the rest of a crowded stretch dropped as
// the queue would drop them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EventQueue.h"
#include "platform/vst/AEffect.h"

class FixedEventList {
public:
    static constexpr int kCapacity = EventQueue::kCapacity;

    FixedEventList();

    FixedEventList(const FixedEventList&) = delete;
    FixedEventList& operator=(const FixedEventList&) = delete;

    void clear() { header()->numEvents = 0; }
    // A channel message of one to three bytes; anything longer (system exclusive) is left out.
    void add(std::int32_t deltaFrames, const std::uint8_t* bytes, std::size_t size);
    VstEvents* list() { return header(); }

private:
    // The record declares two pointers and is followed by as many more as it holds.
    static constexpr std::size_t kPointersOffset = offsetof(VstEvents, events);
    static constexpr std::size_t kWords =
        (kPointersOffset + kCapacity * sizeof(VstEvent*) + sizeof(VstIntPtr) - 1) /
        sizeof(VstIntPtr);

    VstEvents* header() { return reinterpret_cast<VstEvents*>(words); }
    VstEvent** pointers() {
        return reinterpret_cast<VstEvent**>(reinterpret_cast<unsigned char*>(words) +
                                            kPointersOffset);
    }

    VstIntPtr words[kWords] = {};
    VstMidiEvent events[kCapacity] = {};
};
