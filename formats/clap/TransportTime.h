// The host's transport as the engine asks for its time: the tempo, beat position, bar and metre of
// the block's transport (or of a transport event inside it) as a VstTimeInfo, carried forward to
// where a stretch of the block begins while the transport rolls.
#pragma once

#include <cstdint>

#include "formats/clap/abi/Events.h"
#include "platform/vst/AEffect.h"

class TransportTime {
public:
    void setSampleRate(double rate) { sampleRate = rate; }
    // The transport at the block's first frame; null from a free-running host.
    void begin(const clap_event_transport_t* transport);
    // A transport event: the state from this frame of the block on.
    void change(const clap_event_transport_t& transport, std::uint32_t frame);
    // What audioMasterGetTime answers at this frame of the block: null without a transport, as
    // from a VST host that gives no time (the engine then keeps its own 120 BPM).
    const VstTimeInfo* at(std::uint32_t frame);

private:
    clap_event_transport_t state{};
    bool known = false;
    std::uint32_t since = 0;
    double sampleRate = 44100.0;
    VstTimeInfo info{};
};
