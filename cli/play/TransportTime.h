// The time information of one period from JACK's transport: tempo, song position, bar and time
// signature while a timebase master gives bar, beat and tick; none otherwise, so that the plug-in
// plays at its own 120 BPM as it does in a host without time information.
#pragma once

#include <jack/transport.h>

#include <optional>

#include "platform/vst/AEffect.h"

// The transport as jack_transport_query gave it at the start of the period. Tempo and positions
// are in quarter notes, as VST hosts give them, whatever note the master counts as a beat. A
// position whose bar, beat, tick, signature or tempo is out of range gives none.
std::optional<VstTimeInfo> transportTimeInfo(const jack_position_t& position,
                                             jack_transport_state_t state);
