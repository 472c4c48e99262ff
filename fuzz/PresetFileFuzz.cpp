// Hostile preset files: decoding refuses or accepts, never crashes or reads past the end.
#include <cstdint>
#include <string>
#include <vector>

#include "host/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    if (auto preset = PresetFile::decode(bytes, error)) {
        std::string writeError;
        (void)preset->encode(writeError);
    }
    return 0;
}
