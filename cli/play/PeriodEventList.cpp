// JACK hands over whole messages as they came in, with no running status: each is checked before
// it goes into the list, which drops what does not fit.
#include "cli/play/PeriodEventList.h"

#include <algorithm>

namespace {

// The length of a channel message by its status byte: program change and channel pressure carry
// one data byte, the others two.
std::size_t messageLength(unsigned char status) {
    const unsigned kind = status & 0xF0u;
    return kind == 0xC0u || kind == 0xD0u ? 2 : 3;
}

}  // namespace

void PeriodEventList::clear(std::uint32_t periodFrames) {
    events.clear();
    frames = periodFrames;
    lastFrame = 0;
}

void PeriodEventList::add(std::uint32_t frame, const unsigned char* bytes, std::size_t size) {
    if (!bytes || size == 0 || frames == 0) return;
    const unsigned char status = bytes[0];
    // Below 0x80 a data byte without its status; from 0xF0 SysEx, system common and real-time
    // messages, which the plug-in does not take.
    if (status < 0x80 || status >= 0xF0) return;
    const std::size_t length = messageLength(status);
    if (size < length) return;
    for (std::size_t i = 1; i < length; ++i)
        if (bytes[i] & 0x80) return;

    lastFrame = std::clamp(frame, lastFrame, frames - 1);
    events.add(static_cast<std::int32_t>(lastFrame), bytes, length);
}
