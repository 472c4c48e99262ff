// Pictures written as PNG files, under a temporary name until complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels of 0xAARRGGBB (top row first) as an 8-bit RGB picture; the alpha
// byte is not kept. False with a reason in error when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string& error);
