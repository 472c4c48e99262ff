// The MIDI of one JACK period as effProcessEvents takes it: what a keyboard or a sequencer sends
// is checked and taken as channel messages at their frames, and everything else skipped without
// reading past the bytes it came in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FixedVstEvents.h"

class PeriodEventList {
public:
    // Far more than a player sends in a period; the rest of a crowded period is dropped.
    static constexpr int kCapacity = 1024;

    // Starts a period of this many frames.
    void clear(std::uint32_t periodFrames);
    // A note, controller, program change, pressure or bend at this frame of the period; frames
    // past its end, or before the last event, land on the nearest frame the order allows. System
    // messages, a missing status byte, a message shorter than its status asks for and data bytes
    // with the top bit set are skipped; bytes past the message are not read.
    void add(std::uint32_t frame, const unsigned char* bytes, std::size_t size);

    int size() const { return events.size(); }
    const VstMidiEvent& operator[](int index) const { return events[index]; }
    VstEvents* list() { return events.list(); }

private:
    FixedVstEvents<kCapacity> events;
    std::uint32_t frames = 0;
    std::uint32_t lastFrame = 0;
};
