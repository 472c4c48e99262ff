// Fixed answers: the ports never change.
#include "formats/clap/InstrumentPorts.h"

#include <cstdio>

namespace instrumentPorts {

// Answers the host's questions about port counts and port details from constants, keeping no
// state. Each info function refuses an index outside its side's count and leaves the record
// untouched then; otherwise it clears the record before filling it.
std::uint32_t audioCount(bool isInput) { return isInput ? 2 : 1; }

bool audioInfo(std::uint32_t index, bool isInput, clap_audio_port_info_t& info) {
    if (index >= audioCount(isInput)) return false;
    info = clap_audio_port_info_t{};
    info.id = index;
    // Index 1 can only be an input here, since the count check has already refused it for outputs;
    // that is why the side is asked second.
    const char* name = index == kSideChain ? "Sidechain" : isInput ? "Modulator" : "Output";
    std::snprintf(info.name, sizeof(info.name), "%s", name);
    info.flags = index == kSideChain ? 0u : CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = kChannels;
    info.port_type = CLAP_PORT_STEREO;
    // Separate buffers, as VST hosts hand the engine its inputs and outputs.
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

std::uint32_t noteCount(bool isInput) { return isInput ? 1 : 0; }

bool noteInfo(std::uint32_t index, bool isInput, clap_note_port_info_t& info) {
    if (index != 0 || !isInput) return false;
    info = clap_note_port_info_t{};
    info.id = 0;
    // Both dialects are offered, so a host without CLAP notes can still send MIDI.
    info.supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info.preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    std::snprintf(info.name, sizeof(info.name), "%s", "Notes");
    return true;
}

}  // namespace instrumentPorts
