// The MIDI events of the current host block, copied by value into fixed storage.
#pragma once

#include <cstring>

#include "platform/vst/AEffect.h"

class EventQueue {
public:
    static constexpr int kCapacity = 600;

    void clear() { readPos = writePos = 0; }
    bool empty() const { return readPos == writePos; }
    // A full queue drops the event: the storage is never written past its end.
    bool push(const VstEvent& event) {
        if (writePos == kCapacity) return false;
        std::memcpy(&slots[writePos++], &event, sizeof(VstMidiEvent));
        return true;
    }
    const VstMidiEvent& front() const { return slots[readPos]; }
    VstMidiEvent pop() { return slots[readPos++]; }

private:
    VstMidiEvent slots[kCapacity];
    int readPos = 0;
    int writePos = 0;
};

static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32);
