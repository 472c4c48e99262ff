// The keys the instrument has told the engine to play and not yet to let go. A note-off or choke
// for any key (-1) lets go of these alone: 128 note-offs for every such event would crowd out
// the stretch's other MIDI. The engine plays every channel alike, so a key is held on any.
#pragma once

#include <bitset>
#include <cstdint>

#include "formats/common/MidiBytes.h"

class HeldKeys {
public:
    // One MIDI message on its way to the engine.
    void follow(const std::uint8_t message[3]) {
        const int status = message[0] & 0xF0;
        const int key = message[1] & 0x7F;
        if (status == midi::kNoteOn && (message[2] & 0x7F)) held.set(static_cast<std::size_t>(key));
        else if (status == midi::kNoteOff || status == midi::kNoteOn)
            held.reset(static_cast<std::size_t>(key));
    }
    // Calls `release(key)` for every key held, and forgets them.
    template <typename Release>
    void releaseAll(Release&& release) {
        for (int key = 0; key < midi::kKeys; ++key)
            if (held.test(static_cast<std::size_t>(key))) release(key);
        held.reset();
    }
    void forget() { held.reset(); }

private:
    std::bitset<midi::kKeys> held;
};
