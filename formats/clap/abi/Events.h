// CLAP's events: the header every event starts with, the event records of the core space, and the
// lists a process call brings and takes. An event is a flat record of `size` bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/clap/abi/Version.h"

// Lays out the event records and list tables that host and plug-in pass each other as raw memory.
// Each event record has this header as its first member, so a reader takes a header pointer,
// checks space_id and type, and only then casts to the full record. The header's size tells how
// many bytes to copy without knowing the type. The static_asserts at the end pin sizes and
// offsets, since a moved field would still compile but be misread by the other side.
struct clap_event_header {
    std::uint32_t size;  // the whole event, header included
    std::uint32_t time;  // frame offset in the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};
using clap_event_header_t = clap_event_header;

inline constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

inline constexpr std::uint32_t CLAP_EVENT_IS_LIVE = 1u << 0;
inline constexpr std::uint32_t CLAP_EVENT_DONT_RECORD = 1u << 1;

// On, off, choke and end, 0 to 3, share clap_event_note, and both gesture types, 7 and 8, share
// clap_event_param_gesture, so the type has to be read even when the record's layout is known.
inline constexpr std::uint16_t CLAP_EVENT_NOTE_ON = 0;
inline constexpr std::uint16_t CLAP_EVENT_NOTE_OFF = 1;
inline constexpr std::uint16_t CLAP_EVENT_NOTE_CHOKE = 2;
inline constexpr std::uint16_t CLAP_EVENT_NOTE_END = 3;
inline constexpr std::uint16_t CLAP_EVENT_NOTE_EXPRESSION = 4;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_VALUE = 5;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_MOD = 6;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_GESTURE_BEGIN = 7;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_GESTURE_END = 8;
inline constexpr std::uint16_t CLAP_EVENT_TRANSPORT = 9;
inline constexpr std::uint16_t CLAP_EVENT_MIDI = 10;
inline constexpr std::uint16_t CLAP_EVENT_MIDI_SYSEX = 11;
inline constexpr std::uint16_t CLAP_EVENT_MIDI2 = 12;

// A note is addressed by port, channel, key and id together, and -1 leaves a field out of the
// match: note_id -1 with channel 0 and key 60 means whichever notes sound there.
struct clap_event_note {
    clap_event_header_t header;
    std::int32_t note_id;  // -1: none
    std::int16_t port_index;
    std::int16_t channel;  // 0..15, -1: any
    std::int16_t key;      // 0..127, -1: any
    double velocity;       // 0..1
};
using clap_event_note_t = clap_event_note;

struct clap_event_note_expression {
    clap_event_header_t header;
    std::int32_t expression_id;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};
using clap_event_note_expression_t = clap_event_note_expression;

struct clap_event_param_value {
    clap_event_header_t header;
    clap_id param_id;
    // The pointer the plug-in handed out in clap_param_info::cookie, given back to spare it a
    // lookup by id; it may be null, and then param_id alone identifies the parameter.
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;  // plain, within the parameter's range
};
using clap_event_param_value_t = clap_event_param_value;

struct clap_event_param_mod {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // An offset on top of the parameter's value, which itself stays as it was: value 0.5 with
    // amount 0.2 plays as 0.7.
    double amount;
};
using clap_event_param_mod_t = clap_event_param_mod;

struct clap_event_param_gesture {
    clap_event_header_t header;
    clap_id param_id;
};
using clap_event_param_gesture_t = clap_event_param_gesture;

// These belong to clap_event_transport::flags, not to the header's flags. The HAS_ bits tell which
// fields hold anything: without CLAP_TRANSPORT_HAS_TEMPO, for one, tempo is not to be used.
inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_TEMPO = 1u << 0;
inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1;
inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2;
inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3;
inline constexpr std::uint32_t CLAP_TRANSPORT_IS_PLAYING = 1u << 4;
inline constexpr std::uint32_t CLAP_TRANSPORT_IS_RECORDING = 1u << 5;
inline constexpr std::uint32_t CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6;
inline constexpr std::uint32_t CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7;

// Beats and seconds on the timelines are fixed point: round(value * factor).
using clap_beattime = std::int64_t;
using clap_sectime = std::int64_t;
// 2 to the 31st, so 1.5 beats are stored as 3221225472. That is already beyond a signed 32-bit
// integer, hence the 64-bit types; dividing by the factor gives beats or seconds back.
inline constexpr double CLAP_BEATTIME_FACTOR = 2147483648.0;
inline constexpr double CLAP_SECTIME_FACTOR = 2147483648.0;

struct clap_event_transport {
    clap_event_header_t header;
    std::uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;      // beats a minute
    double tempo_inc;  // per sample, until the next transport event
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};
using clap_event_transport_t = clap_event_transport;

struct clap_event_midi {
    clap_event_header_t header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};
using clap_event_midi_t = clap_event_midi;

struct clap_event_midi_sysex {
    clap_event_header_t header;
    std::uint16_t port_index;
    // The record holds only this pointer, so header.size does not cover the message and copying
    // the record does not copy it; keeping the message means copying its bytes too.
    const std::uint8_t* buffer;
    std::uint32_t size;
};
using clap_event_midi_sysex_t = clap_event_midi_sysex;

struct clap_event_midi2 {
    clap_event_header_t header;
    std::uint16_t port_index;
    std::uint32_t data[4];
};
using clap_event_midi2_t = clap_event_midi2;

struct clap_input_events {
    void* ctx;
    std::uint32_t (*size)(const clap_input_events* list);
    const clap_event_header_t* (*get)(const clap_input_events* list, std::uint32_t index);
};
using clap_input_events_t = clap_input_events;

// Since a push copies the event, it may be built on the stack; its header.size must be that of the
// full record, or the copy is cut short or reads past the end.
struct clap_output_events {
    void* ctx;
    // The host copies header->size bytes; false: no room.
    bool (*try_push)(const clap_output_events* list, const clap_event_header_t* event);
};
using clap_output_events_t = clap_output_events;

static_assert(sizeof(clap_event_header_t) == 16 && alignof(clap_event_header_t) == 4 &&
              offsetof(clap_event_header_t, space_id) == 8 &&
              offsetof(clap_event_header_t, type) == 10);
static_assert(sizeof(clap_event_note_t) == 40 && offsetof(clap_event_note_t, key) == 24 &&
              offsetof(clap_event_note_t, velocity) == 32);
static_assert(sizeof(clap_event_note_expression_t) == 40 &&
              offsetof(clap_event_note_expression_t, key) == 28);
static_assert(sizeof(clap_event_param_value_t) == 56 &&
              offsetof(clap_event_param_value_t, cookie) == 24 &&
              offsetof(clap_event_param_value_t, key) == 40 &&
              offsetof(clap_event_param_value_t, value) == 48);
static_assert(sizeof(clap_event_param_mod_t) == 56);
static_assert(sizeof(clap_event_param_gesture_t) == 20);
static_assert(sizeof(clap_event_transport_t) == 104 &&
              offsetof(clap_event_transport_t, tempo) == 40 &&
              offsetof(clap_event_transport_t, bar_start) == 88 &&
              offsetof(clap_event_transport_t, bar_number) == 96 &&
              offsetof(clap_event_transport_t, tsig_denom) == 102);
// data follows port_index at 18 without padding and ends at 21, which the header's 4-byte
// alignment rounds up to 24.
static_assert(sizeof(clap_event_midi_t) == 24 && offsetof(clap_event_midi_t, data) == 18);
static_assert(sizeof(clap_event_midi_sysex_t) == 40 &&
              offsetof(clap_event_midi_sysex_t, size) == 32);
static_assert(sizeof(clap_event_midi2_t) == 36 && offsetof(clap_event_midi2_t, data) == 20);
static_assert(sizeof(clap_input_events_t) == 24 && sizeof(clap_output_events_t) == 16);
