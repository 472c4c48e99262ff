// Events of one block on an event bus: notes, poly pressure and system exclusive data. MIDI
// controllers, pitch bend and channel pressure come as parameter changes instead (IMidiMapping).
#pragma once

#include <cstddef>

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

struct NoteOnEvent {
    int16 channel;
    int16 pitch;     // 0..127
    float tuning;    // cents
    float velocity;  // 0..1; 0 means note off
    int32 length;
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };
    uint32 size;
    uint32 type;
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;  // 0..1
    int32 noteId;
};

// The widest member of the event union, there for the record's size only.
struct NoteExpressionTextEvent {
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

struct Event {
    enum EventFlags : uint16 { kIsLive = 1 << 0 };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
    };
    int32 busIndex;
    int32 sampleOffset;  // in the block
    double ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionTextEvent noteExpressionText;
    };
};

class IEventList : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

    virtual int32 PLUGIN_API getEventCount() = 0;
    virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;  // copies into e
    virtual tresult PLUGIN_API addEvent(Event& e) = 0;
};

static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16 && sizeof(DataEvent) == 16);
static_assert(sizeof(Event) == 48 && offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24);

}  // namespace vst3
