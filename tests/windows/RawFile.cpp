// Both systems are little-endian x86: values go to and from the file as they lie in memory.
#include "tests/windows/RawFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Copies vectors of 4-byte values to and from headerless files. Two templates do the work for
// floats and words alike, and the public functions only choose the type. The file's size alone
// gives the number of values.
template <typename T>
bool writeAll(const std::filesystem::path& file, const std::vector<T>& values,
              std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(T)));
    // Closing flushes the buffer and can itself fail, so the stream is tested afterwards. Its
    // error state sticks, so the one test covers opening, writing and closing.
    out.close();
    if (out) return true;
    error = file.string() + ": cannot be written";
    return false;
}

template <typename T>
bool readAll(const std::filesystem::path& file, std::vector<T>& values, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // With 4-byte values, 10 bytes are refused and 12 give three values; an empty file is valid
    // and gives none.
    if (in.bad() || bytes.size() % sizeof(T) != 0) {
        error = file.string() + ": " + std::to_string(bytes.size()) +
                " bytes, not a whole number of values";
        return false;
    }
    // Reached only after the checks, so values keeps its old contents on failure.
    values.resize(bytes.size() / sizeof(T));
    // Copying bytes into the vector's storage avoids reading values from a buffer that may not be
    // aligned for them.
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(values.data()));
    return true;
}

}  // namespace

bool RawFile::writeFloats(const std::filesystem::path& file, const std::vector<float>& values,
                          std::string& error) {
    return writeAll(file, values, error);
}

bool RawFile::writeWords(const std::filesystem::path& file,
                         const std::vector<std::uint32_t>& values, std::string& error) {
    return writeAll(file, values, error);
}

bool RawFile::readFloats(const std::filesystem::path& file, std::vector<float>& values,
                         std::string& error) {
    return readAll(file, values, error);
}

bool RawFile::readWords(const std::filesystem::path& file, std::vector<std::uint32_t>& values,
                        std::string& error) {
    return readAll(file, values, error);
}
