// PNG output through libpng, into a file that replaces the target only once written whole.
#include "io/PngFile.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "io/PartialFile.h"

namespace {

// libpng reports errors by longjmp; the message is kept for the caller.
void onPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng does not allow an error handler to return; this lands at the setjmp in encode.
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// Straight into the descriptor rather than through stdio, whose "Write Error" keeps no reason.
void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    const int fd = *static_cast<const int*>(png_get_io_ptr(png));
    // One write may take only part of the data: if 5000 of 8192 bytes go out, the next pass sends
    // the remaining 3192.
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) continue;
        // png_error does not return, so a result of -1 never reaches the pointer arithmetic below.
        if (written <= 0) png_error(png, written < 0 ? std::strerror(errno) : "nothing written");
        data += written;
        length -= static_cast<png_size_t>(written);
    }
}

// writeToFile holds nothing back. A null callback would make libpng fall back to its stdio flush,
// which takes the io pointer for a FILE.
void flushNothing(png_structp) {}

// Writes the encoded rows into the open file; false when the file is not written.
bool encode(int fd, int width, int height, const std::vector<std::uint32_t>& pixels,
            std::string& error) {
    // The address of error becomes the pointer onPngError stores its message through.
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Built before setjmp on purpose: a jump back runs no destructors for objects created after
    // it, while this one is still released by the normal return.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // setjmp gives 0 when first called and nonzero when onPngError jumps back, so this branch
    // cleans up after any later libpng failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        if (error.empty()) error = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &fd, writeToFile, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Red, green and blue sit in the low 24 bits, and the casts drop the rest: 0xFF8040
            // becomes 255, 128, 64.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(source[x] >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string& error) {
    // encode reads width * height pixels unchecked, so a 2 by 3 picture must bring exactly 6.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "no picture to write";
        return false;
    }
    std::optional<PartialFile> partial = PartialFile::create(path, error);
    if (!partial) return false;
    std::string pngError;
    // On failure the return destroys partial, which removes the temporary file and leaves an
    // existing target as it was.
    if (!encode(partial->descriptor(), width, height, pixels, pngError)) {
        error = "cannot write " + path + ": " + pngError;
        return false;
    }
    return partial->commit(error);
}
