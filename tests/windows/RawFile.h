// Files of plain little-endian values without a header: float32 samples, 0xAARRGGBB pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class RawFile {
public:
    // False with the reason in error when the file cannot be written whole.
    static bool writeFloats(const std::filesystem::path& file, const std::vector<float>& values,
                            std::string& error);
    static bool writeWords(const std::filesystem::path& file,
                           const std::vector<std::uint32_t>& values, std::string& error);
    // False with the reason in error when the file is missing, unreadable or not a whole
    // number of values.
    static bool readFloats(const std::filesystem::path& file, std::vector<float>& values,
                           std::string& error);
    static bool readWords(const std::filesystem::path& file, std::vector<std::uint32_t>& values,
                          std::string& error);
};
