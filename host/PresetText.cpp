// Plug-in ids in both forms, since not every id is printable, counted nouns and program ranges.
#include "host/PresetText.h"

#include <cstdio>

// Builds pieces of message text from the arguments alone. An id is walked from its top byte down,
// so 0x41420043 gives 'AB.C'; pluginIdText adds the hex form, which still tells apart ids whose
// unprintable bytes all became dots.
std::string fourCharText(VstInt32 code) {
    const auto bits = static_cast<std::uint32_t>(code);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>(bits >> shift);
        text += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.';
    }
    return text;
}

std::string pluginIdText(VstInt32 id) {
    char hex[16];
    // The unsigned cast keeps a negative id to eight digits, which with the terminator take 9 of
    // the 16 bytes.
    std::snprintf(hex, sizeof(hex), "%08x", static_cast<std::uint32_t>(id));
    return "'" + fourCharText(id) + "' (0x" + hex + ")";
}

std::string countText(std::uint64_t number, const char* noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string programRangeError(int program, VstInt32 programs) {
    return "program " + std::to_string(program) + " is out of range: the plug-in has " +
           (programs > 0 ? "programs 0 to " + std::to_string(programs - 1)
                         : std::string("no programs"));
}
