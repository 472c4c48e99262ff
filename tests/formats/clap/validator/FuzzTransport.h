// A host's transport as the CLAP validator fuzzes it: rolling or stopped, recording or not, a
// tempo that jumps or ramps, a metre, seeks on either timeline, any of them missing now and then.
// Fields the flags leave out carry values no one should read (a NaN tempo, the lowest positions,
// a metre of 65535/0), as the validator sends them.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/clap/abi/Events.h"
#include "tests/soak/SoakRandom.h"

class FuzzTransport {
public:
    // Stopped at the start: 120 BPM, 4/4, both timelines and the sample position at 0.
    FuzzTransport();

    // Each field changes with odds of one in five: play and record toggle, the metre and tempo
    // come, go or change, the tempo starts a ramp, the timelines seek.
    void mutate(SoakRandom& random);
    // Rolls on by `frames`: the tempo ramps, and while playing both timelines move.
    void advance(std::int64_t frames, double sampleRate);
    clap_event_transport_t event(std::uint32_t time) const;

private:
    struct Tempo {
        double bpm;
        double increment;  // per sample
    };
    struct Metre {
        std::uint16_t numerator;
        std::uint16_t denominator;
    };
    std::optional<std::uint64_t> samplePosition;
    bool playing = false;
    bool recording = false;
    std::optional<Tempo> tempo;
    std::optional<Metre> metre;
    std::optional<double> beats;
    std::optional<double> seconds;
};
