// One input event of a process or flush call as the instrument takes it, checked before any field
// is trusted: notes and channel messages as MIDI bytes, program changes, parameter values, the
// transport, and a note-off or choke for any key. Anything else (other spaces, unknown types,
// wrong sizes, keys or channels out of range, velocities and values that are no number, other
// ports) is no event. An ending's -1 matches as CLAP matches it: any port is ours too.
#pragma once

#include <cstdint>

#include "formats/clap/abi/Events.h"

struct DecodedEvent {
    enum class Kind { Midi, ProgramChange, Parameter, Transport, ReleaseAll };

    Kind kind = Kind::Midi;
    std::uint32_t time = 0;
    std::uint8_t midi[3] = {};           // Midi
    int program = 0;                     // ProgramChange
    clap_id param = 0;                   // Parameter
    double value = 0;                    // Parameter, on its CLAP scale
    clap_event_transport_t transport{};  // Transport
};

// False when the event is none of the instrument's.
bool decodeEvent(const clap_event_header_t* header, DecodedEvent& out);
