// Hostile MIDI files: the reader refuses or accepts, never crashes or aborts.
#include <cstdint>
#include <string>
#include <vector>

#include "io/MidiFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    (void)MidiFileReader::decode(bytes, error);
    return 0;
}
