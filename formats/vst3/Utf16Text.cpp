// ASCII one character at a time, both ways: nothing wider crosses.
#include "formats/vst3/Utf16Text.h"

namespace vst3 {

// Copies text into UTF-16 buffers, cut to leave room for the closing zero, and back into narrow
// strings. Each byte beyond ASCII becomes U+FFFD, each wider unit '?'.
void copyUtf16(std::string_view text, TChar* out, std::size_t capacity) {
    if (!out || capacity == 0) return;
    std::size_t i = 0;
    for (; i + 1 < capacity && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out[i] = byte < 0x80 ? static_cast<TChar>(byte) : u'\uFFFD';
    }
    out[i] = 0;
}

std::string fromUtf16(const TChar* text, std::size_t capacity) {
    std::string narrow;
    // The capacity bounds an array without a closing zero; null gives an empty string.
    for (std::size_t i = 0; text && i < capacity && text[i] != 0; ++i)
        narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    return narrow;
}

}  // namespace vst3
