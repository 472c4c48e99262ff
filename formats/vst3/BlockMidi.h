// The MIDI of one host block as the engine takes it: the event bus's notes and poly pressure,
// and the mapped controllers and pitch bend that came as parameter changes, as channel messages
// in frame order, handed out stretch by stretch. Storage is made once; a crowded block drops the
// rest of its messages.
#pragma once

#include <array>
#include <cstdint>

#include "formats/common/FixedEventList.h"
#include "formats/vst3/interfaces/Events.h"
#include "formats/vst3/interfaces/ParameterChanges.h"

namespace vst3 {

class BlockMidi {
public:
    static constexpr int kCapacity = 2 * FixedEventList::kCapacity;

    // Offsets are taken into the block: below 0 at its first frame, past it at its last.
    void start(int32 blockFrames) {
        count = 0;
        next = 0;
        frames = blockFrames > 0 ? blockFrames : 0;
    }
    // The events of bus 0 that are channel messages; keys, channels and velocities out of range
    // are no message (a velocity above 1 is the highest, a note off's is never in the way).
    void readEvents(IEventList* events) {
        if (!events) return;
        if (const int32 listed = events->getEventCount(); listed > 0) readListed(*events, listed);
    }
    // Controller 0..127 or pitch bend at the parameter's normalized value.
    void addController(int32 offset, int controller, ParamValue value);
    // Into frame order, messages of one frame in the order they came.
    void sort() {
        if (count > 1) sortMessages();
    }
    // The messages before frame `to` not yet handed out, at their frames from `from`.
    void fill(FixedEventList& list, int32 from, int32 to) {
        list.clear();
        if (next < count) fillFrom(list, from, to);
    }

    int size() const { return count; }

private:
    struct Message {
        int32 offset;
        int32 order;
        std::uint8_t bytes[3];
    };

    void readListed(IEventList& events, int32 listed);
    void sortMessages();
    void fillFrom(FixedEventList& list, int32 from, int32 to);
    void add(int32 offset, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void addEvent(const Event& event);

    std::array<Message, kCapacity> messages{};
    int count = 0;
    int next = 0;
    int32 frames = 0;
};

}  // namespace vst3
