// The host's transport as the engine asks for it: the tempo, song position and bar the host last
// sent as a time:Position, carried forward over the frames run since at the host's speed.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "platform/vst/AEffect.h"

class TransportClock {
public:
    explicit TransportClock(LV2_URID_Map& map);

    void setSampleRate(double rate) { info.sampleRate = rate; }
    bool isPosition(const LV2_Atom_Object& object) const { return object.body.otype == position; }
    // Takes the fields a time:Position object gives; the others stay as they were.
    void read(const LV2_Atom_Object& object);
    void advance(std::uint32_t frames);
    // What audioMasterGetTime answers: null until the host has sent a position, as from a host
    // that gives no time information (the engine then keeps its own 120 BPM).
    VstTimeInfo* timeInfo() { return known ? &info : nullptr; }

private:
    double quarterNotesPerBar() const { return beatsPerBar * 4.0 / beatUnit; }
    bool number(const LV2_Atom* atom, double& value) const;
    void refreshFlags();

    LV2_URID atomFloat, atomDouble, atomInt, atomLong;
    LV2_URID position, frame, speed, beatsPerMinute, bar, barBeat, beat, beatsPerBarKey,
        beatUnitKey;
    VstTimeInfo info{};
    bool known = false;
    bool tempoKnown = false;
    bool songPositionKnown = false;
    bool barKnown = false;
    double playSpeed = 0.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
};
