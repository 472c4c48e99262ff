// The player and the automation of the soak: MIDI events for each block (notes on all channels,
// the table's controllers, sustain, reset, all notes off, bends, floods past the engine's queue)
// and the host's own calls between blocks (parameters with any float, programs).
#pragma once

#include <cstdint>

#include "platform/vst/AEffect.h"
#include "tests/soak/SoakRandom.h"

class SynthCore;

// A VstEvents record with room for kCapacity events, its storage owned here.
class EventBuffer {
public:
    static constexpr int kCapacity = 1024;

    EventBuffer();
    void clear() { count = 0; }
    bool add(const VstMidiEvent& event);
    int size() const { return count; }
    VstMidiEvent& operator[](int i) { return slots[i]; }
    // Valid until the next clear or add.
    VstEvents* list();

private:
    VstMidiEvent slots[kCapacity];
    // The header followed by its pointers, as hosts lay it out.
    alignas(VstEvents) unsigned char header[sizeof(VstEvents) + kCapacity * sizeof(VstEvent*)];
    int count = 0;
};

struct PerformerCounts {
    std::int64_t noteOns = 0;
    std::int64_t noteOffs = 0;
    std::int64_t controllers = 0;
    std::int64_t bends = 0;
    std::int64_t otherEvents = 0;
    std::int64_t floods = 0;
    std::int64_t parameterSets = 0;
    std::int64_t oddParameterValues = 0;  // out of range, NaN, infinite or denormal
    std::int64_t programSets = 0;
    std::int64_t sections = 0;
};

class Performer {
public:
    explicit Performer(std::uint64_t seed);

    // The events of the next block of frames; quiet plays none.
    void planBlock(int frames, double sampleRate, bool quiet, EventBuffer& events);
    // The host's calls before that block: parameters and programs, from the audio loop's thread
    // but outside processing, as a host's automation does; quiet makes none (an idle host).
    void hostCalls(SynthCore& synth, int frames, double sampleRate, bool quiet);
    // Every key and the pedal up, then all notes off on each channel.
    void releaseAll(EventBuffer& events);

    const PerformerCounts& counts() const { return tally; }

private:
    enum Stream : int { Notes, Controllers, Bends, Others, kStreams };
    void startSection(double sampleRate);
    void emit(Stream stream, int delta, EventBuffer& events);
    void emitNote(int delta, EventBuffer& events);
    void emitController(int delta, EventBuffer& events);
    float parameterValue(int index);

    SoakRandom random;
    PerformerCounts tally;
    double sectionLeft = 0.0;  // frames
    double rate[kStreams] = {};
    double next[kStreams] = {};  // frames from the start of the next block
    double parameterRate = 0.0;
    double parameterNext = 0.0;
    double programRate = 0.0;
    double programNext = 0.0;
    int automatedIndex = -1;  // one parameter moved every block, or none
    double automatedPhase = 0.0;
    int held[128] = {};
    int heldCount = 0;
};
