// Expected file bytes written out field by field, the way the tests derive them by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BigEndianWriter {
public:
    BigEndianWriter& word(std::uint32_t value);
    BigEndianWriter& floatWord(float value);
    // The bits of value least significant byte first, as the probe's chunks hold them.
    BigEndianWriter& littleFloat(float value);
    // text, then zero bytes up to width.
    BigEndianWriter& text(const std::string& value, std::size_t width);
    BigEndianWriter& zeros(std::size_t count);
    BigEndianWriter& bytes(const std::vector<unsigned char>& value);

    const std::vector<unsigned char>& result() const { return out; }

private:
    std::vector<unsigned char> out;
};
