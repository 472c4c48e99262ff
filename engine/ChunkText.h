// Reading the text entries of a chunk: zero-terminated texts after the four-byte ID word, never
// looked at past the byte size the host gave.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

class ChunkText {
public:
    ChunkText(const unsigned char* data, std::int32_t byteSize)
        : position(reinterpret_cast<const char*>(data) + 4),
          end(reinterpret_cast<const char*>(data) + byteSize) {}

    // The next entry, or false at the first empty entry or when no terminated entry is left:
    // an entry that runs into the end of the chunk without its zero byte is not read.
    bool next(std::string_view& entry) {
        if (position >= end) return false;
        const void* zero = std::memchr(position, 0, static_cast<std::size_t>(end - position));
        if (!zero) return false;
        entry = std::string_view(position, static_cast<const char*>(zero) - position);
        position = static_cast<const char*>(zero) + 1;
        return !entry.empty();
    }

private:
    const char* position;
    const char* end;
};

// Up to maxDigits hexadecimal digits (either case) at the start of text; false when there is none.
inline bool parseHex(std::string_view text, int maxDigits, std::uint32_t& result) {
    std::uint32_t value = 0;
    int digits = 0;
    for (char c : text) {
        if (digits == maxDigits) break;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = value * 16 + static_cast<std::uint32_t>(d);
        ++digits;
    }
    if (digits == 0) return false;
    result = value;
    return true;
}
