// Field writers for expected preset bytes.
#include "tests/host/BigEndianWriter.h"

#include <bit>

// Appends each field to the end of one byte vector and returns the writer, so chained calls spell
// out a file in order. Integers and floats go most significant byte first, except in littleFloat:
// word(2216) appends 00 00 08 a8.
BigEndianWriter& BigEndianWriter::word(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
    return *this;
}

BigEndianWriter& BigEndianWriter::floatWord(float value) {
    return word(std::bit_cast<std::uint32_t>(value));
}

BigEndianWriter& BigEndianWriter::littleFloat(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift <= 24; shift += 8)
        out.push_back(static_cast<unsigned char>(bits >> shift));
    return *this;
}

BigEndianWriter& BigEndianWriter::text(const std::string& value, std::size_t width) {
    out.insert(out.end(), value.begin(), value.end());
    // The difference is unsigned, so value must not be longer than width; a text of exactly width
    // gets no padding.
    return zeros(width - value.size());
}

BigEndianWriter& BigEndianWriter::zeros(std::size_t count) {
    out.insert(out.end(), count, 0);
    return *this;
}

BigEndianWriter& BigEndianWriter::bytes(const std::vector<unsigned char>& value) {
    out.insert(out.end(), value.begin(), value.end());
    return *this;
}
