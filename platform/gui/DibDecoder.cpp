// Windows bitmaps as the resource compiler stores them (a bare info header) and as files
// (the 14-byte file header first).
#include "platform/gui/DibDecoder.h"

namespace {

// Turns the bytes of a bitmap into 32-bit pixels with the top row first. decodeDib empties the
// result, finds the info header, checks the format and the sides, and confirms that the rows lie
// inside the buffer before it allocates or copies. read32 and read16 assemble little-endian values
// without checking bounds, so the size tests must come before them.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kMaxSide = 16384;

std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool decodeDib(const unsigned char* bytes, std::size_t size, DecodedPicture& picture) {
    picture = {};
    if (!bytes) return false;
    std::size_t base = 0;
    std::size_t pixelOffset = 0;
    if (size >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
        base = kFileHeaderSize;
        pixelOffset = read32(bytes + 10);
    }
    if (size < base + kInfoHeaderSize) return false;
    const unsigned char* info = bytes + base;
    const std::uint32_t headerSize = read32(info);
    const auto width = static_cast<std::int32_t>(read32(info + 4));
    const auto rawHeight = static_cast<std::int32_t>(read32(info + 8));
    const std::uint16_t bitCount = read16(info + 14);
    const std::uint32_t compression = read32(info + 16);
    if (headerSize < kInfoHeaderSize || compression != 0 || (bitCount != 24 && bitCount != 32))
        return false;
    const bool bottomUp = rawHeight > 0;  // a negative height stores the top row first
    // Widened to 64 bits before negating, because -2147483648 has no positive counterpart in 32
    // bits.
    const std::int64_t rows = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
    if (width <= 0 || width > kMaxSide || rows <= 0 || rows > kMaxSide) return false;
    const auto height = static_cast<std::int32_t>(rows);
    if (pixelOffset == 0) pixelOffset = base + headerSize;  // resources: pixels follow the header

    const std::size_t bytesPerPixel = bitCount / 8u;
    // Stored rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and
    // (15 + 3) & ~3 gives 16.
    const std::size_t stride =
        (static_cast<std::size_t>(width) * bytesPerPixel + 3u) & ~std::size_t{3};
    // Testing the offset first keeps the unsigned subtraction from wrapping. With both sides
    // capped at 16384, the product is at most 2^30 bytes.
    if (pixelOffset > size || size - pixelOffset < stride * static_cast<std::size_t>(height))
        return false;

    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t row = 0; row < height; ++row) {
        // With 3 rows stored bottom-up, output row 0 is read from stored row 2.
        const std::int32_t sourceRow = bottomUp ? height - 1 - row : row;
        const unsigned char* p = bytes + pixelOffset + stride * static_cast<std::size_t>(sourceRow);
        std::uint32_t* out =
            picture.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x, p += bytesPerPixel) {
            const std::uint32_t alpha = bitCount == 32 ? p[3] : 0xFFu;
            out[x] = alpha << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                     static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    }
    return true;
}
