// The host's transport as the engine asks for its time: the tempo, beat position, bar and metre of
// the block's transport (or of a transport event inside it) as a VstTimeInfo, built where the
// host states it and carried forward to where a stretch of the block begins while it rolls.
#pragma once

#include <cstdint>

#include "formats/clap/abi/Events.h"
#include "formats/common/StretchTime.h"
#include "platform/vst/AEffect.h"

class TransportTime {
public:
    void setSampleRate(double rate) {
        sampleRate = rate;
        built = false;
    }
    // The transport at the block's first frame; null from a free-running host.
    void begin(const clap_event_transport_t* transport) {
        if (transport) {
            take(*transport, 0);
            return;
        }
        time.clear();
        built = false;
    }
    // A transport event: the state from this frame of the block on.
    void change(const clap_event_transport_t& transport, std::uint32_t frame);
    // What audioMasterGetTime answers at this frame of the block: null without a transport, as
    // from a VST host that gives no time (the engine then keeps its own 120 BPM).
    const VstTimeInfo* at(std::uint32_t frame) { return time.at(frame); }

private:
    void take(const clap_event_transport_t& transport, std::uint32_t frame);
    void build(const clap_event_transport_t& transport, std::uint32_t frame);
    // Whether the transport differs from the one the record was built from only in its positions.
    bool movedOnly(const clap_event_transport_t& transport) const;
    double samplePosOf(const clap_event_transport_t& transport) const;

    double sampleRate = 44100.0;
    StretchTime time;
    clap_event_transport_t last{};  // what the record was built from
    bool built = false;
};
