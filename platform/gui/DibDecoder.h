// Reads an uncompressed 24- or 32-bit Windows bitmap, with or without its file header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first; 24-bit pictures get alpha 255
};

// False, leaving picture empty, for anything else or anything cut short.
bool decodeDib(const unsigned char* bytes, std::size_t size, DecodedPicture& picture);
