// Normalized values back into data bytes as hosts made them: a byte over 127, pitch bend's 14
// bits over 16383.
#include "formats/vst3/BlockMidi.h"

#include <algorithm>

#include "formats/common/MidiBytes.h"
#include "formats/vst3/interfaces/EditController.h"

namespace vst3 {

namespace {

using midi::scaled;
using midi::validKey;
// The events read from one list at most: a host that counts billions is not waited for.
constexpr int32 kMaxEventsRead = 4 * BlockMidi::kCapacity;

// The channel is signed and is later or'ed into the status byte, so a value outside 0 to 15 would
// change the message's kind.
bool validChannel(int16 channel) {
    return channel >= 0 && channel < 16;
}

}  // namespace

// Once full, what arrives later is dropped even if its frame is earlier, because sorting happens
// only after everything has been collected.
void BlockMidi::add(int32 offset, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (count == kCapacity) return;
    // At least 0, so that the clamp's bounds stay in order for an empty block. In a block of 64
    // frames, offset 64 lands on 63.
    const int32 last = std::max<int32>(frames - 1, 0);
    messages[static_cast<std::size_t>(count)] = {
        std::clamp<int32>(offset, 0, last), count, {status, data1, data2}};
    ++count;
}

void BlockMidi::readListed(IEventList& events, int32 listed) {
    // The cap lies above kCapacity because events that yield no message still use up reads.
    listed = std::min(listed, kMaxEventsRead);
    for (int32 i = 0; i < listed; ++i) {
        Event event{};
        if (events.getEvent(i, event) == kResultOk && event.busIndex == 0) addEvent(event);
    }
}

void BlockMidi::addEvent(const Event& event) {
    switch (event.type) {
    case Event::kNoteOnEvent: {
        const NoteOnEvent& note = event.noteOn;
        // Decides only whether the note is taken, a negative result refusing it; the byte sent
        // comes from noteOnVelocity.
        const int velocity = scaled(note.velocity, 127);
        if (!validChannel(note.channel) || !validKey(note.pitch) || velocity < 0) return;
        add(event.sampleOffset, static_cast<std::uint8_t>(midi::kNoteOn | note.channel),
            static_cast<std::uint8_t>(note.pitch), midi::noteOnVelocity(note.velocity));
        break;
    }
    case Event::kNoteOffEvent: {
        const NoteOffEvent& note = event.noteOff;
        if (!validChannel(note.channel) || !validKey(note.pitch)) return;
        // A velocity that cannot be scaled becomes 0 instead of dropping the message, since a lost
        // note off would leave the key sounding.
        add(event.sampleOffset, static_cast<std::uint8_t>(midi::kNoteOff | note.channel),
            static_cast<std::uint8_t>(note.pitch),
            static_cast<std::uint8_t>(std::max(scaled(note.velocity, 127), 0)));
        break;
    }
    case Event::kPolyPressureEvent: {
        const PolyPressureEvent& pressure = event.polyPressure;
        const int amount = scaled(pressure.pressure, 127);
        if (!validChannel(pressure.channel) || !validKey(pressure.pitch) || amount < 0) return;
        add(event.sampleOffset, static_cast<std::uint8_t>(midi::kPolyPressure | pressure.channel),
            static_cast<std::uint8_t>(pressure.pitch), static_cast<std::uint8_t>(amount));
        break;
    }
    default: break;  // system exclusive and the rest: nothing the engine takes
    }
}

void BlockMidi::addController(int32 offset, int controller, ParamValue value) {
    if (controller == kPitchBend) {
        // The bend is sent low seven bits first: 8192 goes out as 0 and 64.
        const int bend = scaled(value, midi::kBendSteps);
        if (bend >= 0)
            add(offset, midi::kPitchBendChange, static_cast<std::uint8_t>(bend & 0x7F),
                static_cast<std::uint8_t>(bend >> 7));
    } else if (controller >= 0 && controller < 128) {
        const int byte = scaled(value, 127);
        if (byte >= 0)
            add(offset, midi::kControlChange, static_cast<std::uint8_t>(controller),
                static_cast<std::uint8_t>(byte));
    }
}

void BlockMidi::sortMessages() {
    // std::sort does not keep equal elements in order, so the arrival number breaks ties within a
    // frame.
    std::sort(messages.begin(), messages.begin() + count, [](const Message& a, const Message& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
    });
}

void BlockMidi::fillFrom(FixedEventList& list, int32 from, int32 to) {
    // next carries over between calls, so the messages must be sorted first and the stretches
    // asked for in rising order. For a stretch from 64 to 128, a message at 100 is handed out at
    // 36, and one at 128 waits for the next stretch.
    for (; next < count && messages[static_cast<std::size_t>(next)].offset < to; ++next) {
        const Message& message = messages[static_cast<std::size_t>(next)];
        list.add(message.offset - from, message.bytes, sizeof message.bytes);
    }
}

}  // namespace vst3
