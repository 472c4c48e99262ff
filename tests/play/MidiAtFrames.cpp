// Delta times as variable-length quantities, seven bits a byte, the last byte's top bit clear.
#include "tests/play/MidiAtFrames.h"

namespace {

constexpr unsigned kTicksPerQuarter = 22050;  // at 120 BPM, 44100 ticks a second

// Groups of seven bits are taken lowest first and written highest first: 200 gives 0x48, then 1,
// and goes out as 0x81 0x48. The do loop runs once even for 0, which must still take one byte.
// Five bytes are enough for 32 bits.
void putQuantity(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count > 1) out.push_back(bytes[--count] | 0x80);
    out.push_back(bytes[0]);
}

void putWord(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

std::vector<unsigned char> midiFileAtFrames(const std::vector<TimedMidi>& messages,
                                            std::uint32_t offset) {
    std::vector<unsigned char> track;
    std::uint32_t last = 0;
    for (const TimedMidi& message : messages) {
        // Messages must come in frame order, since an earlier frame would wrap the unsigned
        // difference to a huge delta. With offset 100, frames 0 and 200 give deltas 100 and 200.
        putQuantity(track, message.frame + offset - last);
        last = message.frame + offset;
        track.insert(track.end(), message.bytes.begin(), message.bytes.end());
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});  // end of track

    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                       kTicksPerQuarter >> 8, kTicksPerQuarter & 0xFF,
                                       'M', 'T', 'r', 'k'};
    // The length counts the end of track event, so it is taken once the track is complete.
    putWord(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}
