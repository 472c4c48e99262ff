// Events are laid one after the other in their storage; the list hands out pointers into it.
#include "tests/formats/clap/ClapEvents.h"

#include <cmath>
#include <cstring>

// The record's context points back at this object, which is how the static callbacks find it and
// why the class cannot be copied. Storage counts 8-byte words, so 8192 of them hold 65536 bytes of
// events.
InputEvents::InputEvents(std::size_t bytesAlignment)
    : alignment(bytesAlignment), storage(8192), record{this, sizeOf, get} {
    // Together with the storage above, this lets a test add up to 4096 events before the offsets
    // need more memory.
    offsets.reserve(4096);
}

// Keeps the memory already obtained, and drops a claimed count, so the list reports what it really
// holds again.
void InputEvents::clear() {
    used = 0;
    offsets.clear();
    claimed = -1;
}

void InputEvents::add(const void* event, std::size_t size) {
    // Rounds up to the next multiple of the alignment: with 20 bytes used, the event goes to 24 at
    // an alignment of 8, and stays at 20 at an alignment of 4.
    const std::size_t at = (used + alignment - 1) / alignment * alignment;
    // The check is in bytes but resize counts words, so the new storage has ample room for the
    // event and its padding. Growing may move the buffer: the stored offsets stay good, while
    // pointers that get handed out earlier do not.
    if (at + size > storage.size() * sizeof(std::uint64_t))
        storage.resize(2 * storage.size() + size);
    std::memcpy(reinterpret_cast<std::uint8_t*>(storage.data()) + at, event, size);
    offsets.push_back(at);
    used = at + size;
}

// A claimed count, even 0, takes precedence over the real one; -1 means that none is claimed.
std::uint32_t InputEvents::sizeOf(const clap_input_events_t* list) {
    const auto* self = static_cast<const InputEvents*>(list->ctx);
    return self->claimed >= 0 ? static_cast<std::uint32_t>(self->claimed) : self->held();
}

const clap_event_header_t* InputEvents::get(const clap_input_events_t* list, std::uint32_t index) {
    const auto* self = static_cast<const InputEvents*>(list->ctx);
    // Tested against the events really held, not the claimed count, so a plug-in that trusts too
    // high a count receives null for the surplus indices.
    if (index >= self->offsets.size()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(
        reinterpret_cast<const std::uint8_t*>(self->storage.data()) + self->offsets[index]);
}

// All the room is reserved here, and tryPush stops at the same number, so recording never has to
// grow the vector.
OutputEvents::OutputEvents(std::size_t room) : capacity(room), record{this, tryPush} {
    pushed.reserve(capacity);
}

bool OutputEvents::tryPush(const clap_output_events_t* list, const clap_event_header_t* event) {
    auto* self = static_cast<OutputEvents*>(list->ctx);
    if (!event || self->pushed.size() == self->capacity) return false;
    // Begins with no parameter and a value of 0, which remain for events that are neither values
    // nor gestures.
    PushedEvent recorded{event->type, event->time, event->flags, CLAP_INVALID_ID, 0.0};
    // The declared size is checked before the whole struct is copied, so an event with a short
    // header size is recorded by its header alone instead of being read past its end.
    if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof(clap_event_param_value_t)) {
        clap_event_param_value_t value;
        std::memcpy(&value, event, sizeof value);
        recorded.param = value.param_id;
        recorded.value = value.value;
    } else if ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                event->type == CLAP_EVENT_PARAM_GESTURE_END) &&
               event->size >= sizeof(clap_event_param_gesture_t)) {
        // A gesture carries no value, so the recorded one stays 0.
        clap_event_param_gesture_t gesture;
        std::memcpy(&gesture, event, sizeof gesture);
        recorded.param = gesture.param_id;
    }
    self->pushed.push_back(recorded);
    return true;
}

// Equal times are in order, and so is a list of no events or one, for which the loop does not run.
bool OutputEvents::inTimeOrder() const {
    for (std::size_t i = 1; i < pushed.size(); ++i)
        if (pushed[i].time < pushed[i - 1].time) return false;
    return true;
}

clap_event_note_t noteEvent(std::uint16_t type, std::uint32_t time, int key, double velocity,
                            int channel) {
    clap_event_note_t note{};
    note.header = {sizeof note, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    // -1 leaves the note without an id, so it is told apart by port, channel and key.
    note.note_id = -1;
    note.port_index = 0;
    note.channel = static_cast<std::int16_t>(channel);
    note.key = static_cast<std::int16_t>(key);
    note.velocity = velocity;
    return note;
}

clap_event_midi_t midiEvent(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                            std::uint8_t data2) {
    clap_event_midi_t midi{};
    midi.header = {sizeof midi, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    midi.port_index = 0;
    midi.data[0] = status;
    midi.data[1] = data1;
    midi.data[2] = data2;
    return midi;
}

clap_event_param_value_t paramEvent(std::uint32_t time, clap_id param, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = param;
    // As Qtractor sends them: note id 0, port 0, any channel and key.
    event.note_id = 0;
    event.port_index = 0;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// The position is converted to CLAP's fixed-point beats, rounded to the nearest unit.
clap_event_transport_t transportEvent(std::uint32_t time, double bpm, double beats) {
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    transport.song_pos_beats =
        static_cast<clap_beattime>(std::llround(beats * CLAP_BEATTIME_FACTOR));
    transport.tempo = bpm;
    // At beat 9.5 this is bar 2, which starts at beat 8. Floor rather than truncation keeps
    // positions before the start right: beat -1 lies in bar -1, starting at -4.
    const double bar = std::floor(beats / 4.0);
    transport.bar_start =
        static_cast<clap_beattime>(std::llround(bar * 4.0 * CLAP_BEATTIME_FACTOR));
    transport.bar_number = static_cast<std::int32_t>(bar);
    transport.tsig_num = 4;
    transport.tsig_denom = 4;
    return transport;
}
