// Events are copied out before they are read: hosts pack their lists, so a record may sit at any
// four-byte boundary.
#include "formats/clap/EventDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/clap/ClapParameters.h"
#include "formats/common/MidiBytes.h"

namespace {

// Turns one host event record into a DecodedEvent. decodeEvent checks the header's size and space,
// then hands the record by its type to a helper, which copies it through copyOut, checks its
// fields and fills in the kind and the members that go with it. The output may be partly written
// when the answer is false, its time for one, so it is to be read only after true. Nothing is kept
// between calls.
constexpr std::int16_t kOurPort = 0;

template <typename Event>
bool copyOut(const clap_event_header_t* header, Event& event) {
    // A record larger than the type passes and only its known front is copied; a smaller one would
    // have memcpy read past its end.
    if (header->size < sizeof(Event)) return false;
    std::memcpy(&event, header, sizeof(Event));
    return true;
}

// A wildcard channel (-1) is channel 1: the engine plays every channel alike.
bool channelByte(std::int16_t channel, std::uint8_t& byte) {
    if (channel < -1 || channel > 15) return false;
    byte = static_cast<std::uint8_t>(channel < 0 ? 0 : channel);
    return true;
}

bool decodeNote(const clap_event_header_t* header, DecodedEvent& out) {
    clap_event_note_t note;
    std::uint8_t channel = 0;
    const bool ending = header->type != CLAP_EVENT_NOTE_ON;
    // Only an ending may leave the port open: port -1 is taken on a note-off or choke but refused
    // on a note-on.
    const auto ours = [ending](std::int16_t port) {
        return port == kOurPort || (ending && port == -1);
    };
    if (!copyOut(header, note) || !ours(note.port_index) || !channelByte(note.channel, channel))
        return false;
    // Tested ahead of validKey, since -1 is no key. The channel has been checked but goes no
    // further, so an ending for channel 3 and key -1 still becomes a ReleaseAll for every channel.
    if (ending && note.key == -1) {
        out.kind = DecodedEvent::Kind::ReleaseAll;
        return true;
    }
    if (!midi::validKey(note.key)) return false;
    out.kind = DecodedEvent::Kind::Midi;
    out.midi[1] = static_cast<std::uint8_t>(note.key);
    if (header->type == CLAP_EVENT_NOTE_ON) {
        if (std::isnan(note.velocity)) return false;
        // Qtractor turns MIDI's note-offs by velocity 0 into note-ons of velocity 0.
        out.midi[0] = static_cast<std::uint8_t>(midi::kNoteOn | channel);
        out.midi[2] = midi::noteOnVelocity(note.velocity);
        return true;
    }
    // A note off or a choke: the engine's voices release either way.
    out.midi[0] = static_cast<std::uint8_t>(midi::kNoteOff | channel);
    // The max stops a negative result before the cast, where -1 would become 255, which is no MIDI
    // data byte.
    out.midi[2] = static_cast<std::uint8_t>(std::max(midi::scaled(note.velocity, 127), 0));
    return true;
}

bool decodeMidi(const clap_event_header_t* header, DecodedEvent& out) {
    clap_event_midi_t message;
    // The port is unsigned in this record, so there is no -1 wildcard as there is for notes.
    if (!copyOut(header, message) || message.port_index != static_cast<std::uint16_t>(kOurPort))
        return false;
    const std::uint8_t status = message.data[0];
    // Channel messages only: a first byte below the note-off status is data without a status, and
    // system messages begin at kSystem.
    if (status < midi::kNoteOff || status >= midi::kSystem) return false;
    if ((status & 0xF0) == midi::kProgramChange) {
        out.kind = DecodedEvent::Kind::ProgramChange;
        // Kept to seven bits, so 0x85 selects program 5; the channel is dropped.
        out.program = message.data[1] & 0x7F;
        return true;
    }
    out.kind = DecodedEvent::Kind::Midi;
    std::memcpy(out.midi, message.data, sizeof(out.midi));
    return true;
}

bool decodeParameter(const clap_event_header_t* header, DecodedEvent& out) {
    clap_event_param_value_t event;
    // The id must be in range because it later indexes the parameter arrays. The value is checked
    // for NaN only, so one outside the parameter's range goes on as it came.
    if (!copyOut(header, event) || !ClapParameters::valid(event.param_id) || std::isnan(event.value))
        return false;
    out.kind = DecodedEvent::Kind::Parameter;
    out.param = event.param_id;
    out.value = event.value;
    return true;
}

}  // namespace

bool decodeEvent(const clap_event_header_t* header, DecodedEvent& out) {
    if (!header || header->size < sizeof(clap_event_header_t) ||
        header->space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;
    out.time = header->time;
    switch (header->type) {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE: return decodeNote(header, out);
    case CLAP_EVENT_MIDI: return decodeMidi(header, out);
    case CLAP_EVENT_PARAM_VALUE: return decodeParameter(header, out);
    case CLAP_EVENT_TRANSPORT:
        out.kind = DecodedEvent::Kind::Transport;
        return copyOut(header, out.transport);
    // Expressions, modulation, gestures, system exclusive and MIDI 2: nothing the engine takes.
    default: return false;
    }
}
