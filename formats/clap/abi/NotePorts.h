// CLAP's note-ports extension: the plug-in's note ports and the dialects each takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/clap/abi/Version.h"

// Lets the host list the plug-in's note ports: it asks count for one direction, then calls get for
// each index below that count with the same is_input, and get fills the caller's record.
struct clap_plugin;

inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

inline constexpr std::uint32_t CLAP_NOTE_DIALECT_CLAP = 1u << 0;
inline constexpr std::uint32_t CLAP_NOTE_DIALECT_MIDI = 1u << 1;
inline constexpr std::uint32_t CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2;
inline constexpr std::uint32_t CLAP_NOTE_DIALECT_MIDI2 = 1u << 3;

struct clap_note_port_info {
    clap_id id;
    std::uint32_t supported_dialects;
    // One bit out of supported_dialects, not a mask: with support for CLAP and MIDI, 3, it is 1 or
    // 2.
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};
using clap_note_port_info_t = clap_note_port_info;

struct clap_plugin_note_ports {
    std::uint32_t (*count)(const clap_plugin* plugin, bool is_input);
    bool (*get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                clap_note_port_info_t* info);
};
using clap_plugin_note_ports_t = clap_plugin_note_ports;

static_assert(sizeof(clap_note_port_info_t) == 268 && offsetof(clap_note_port_info_t, name) == 12);
static_assert(sizeof(clap_plugin_note_ports_t) == 16);
