// The instrument's ports: the modulator's stereo input and the stereo output, each its side's
// main port (the only kind Qtractor passes buffers to), a stereo side-chain input heard mixed
// with the modulator, for hosts that feed an instrument's audio only through one, and one note
// input taking CLAP's notes and MIDI.
#pragma once

#include <cstdint>

#include "formats/clap/abi/AudioPorts.h"
#include "formats/clap/abi/NotePorts.h"

namespace instrumentPorts {

inline constexpr std::uint32_t kChannels = 2;
// The side-chain's input port index, and its id.
inline constexpr std::uint32_t kSideChain = 1;

std::uint32_t audioCount(bool isInput);
bool audioInfo(std::uint32_t index, bool isInput, clap_audio_port_info_t& info);
std::uint32_t noteCount(bool isInput);
bool noteInfo(std::uint32_t index, bool isInput, clap_note_port_info_t& info);

}  // namespace instrumentPorts
