// The audio ports a CLAP host must find, on Linux and on Windows alike: the modulator the main
// input (Qtractor passes buffers to main ports only), the side-chain a second input beside it.
#pragma once

#include <cstdint>

#include "formats/clap/abi/AudioPorts.h"

struct ExpectedAudioPort {
    bool input;
    std::uint32_t index;
    const char* name;
    std::uint32_t flags;
};

inline constexpr ExpectedAudioPort kExpectedAudioPorts[] = {
    {true, 0, "Modulator", CLAP_AUDIO_PORT_IS_MAIN},
    {true, 1, "Sidechain", 0},
    {false, 0, "Output", CLAP_AUDIO_PORT_IS_MAIN},
};
