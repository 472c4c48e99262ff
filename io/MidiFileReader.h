// Standard MIDI Files of types 0 and 1 read into the channel messages a render sends, with their
// times in seconds through the file's tempo map.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/TempoMap.h"

struct MidiMessage {
    double seconds;
    std::array<unsigned char, 3> bytes;  // status and data; a one-data-byte message ends in 0
};

struct MidiSequence {
    std::vector<MidiMessage> messages;  // channel messages in time order; no meta, no SysEx
    TempoMap tempo;
    double lengthSeconds = 0;  // up to the last event of any track, its end included
};

class MidiFileReader {
public:
    // Files lasting longer are refused: a broken delta time can make one last for weeks.
    static constexpr double kMaxLengthSeconds = 24 * 3600.0;

    // Null with a reason in error, naming the file, when it is missing or does not parse.
    static std::optional<MidiSequence> read(const std::string& path, std::string& error);
    // The same for the bytes of a file; the reason names no file.
    static std::optional<MidiSequence> decode(std::span<const unsigned char> bytes,
                                              std::string& error);
};
