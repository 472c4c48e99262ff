// Texts across the interface: the engine's 8-bit names into the host's UTF-16 buffers, and the
// host's UTF-16 back, each bounded by the buffer's size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

constexpr std::size_t kString128Size = 128;

// Cut to fit, always terminated. Bytes above 127 become U+FFFD: the engine's names are ASCII.
void copyUtf16(std::string_view text, TChar* out, std::size_t capacity = kString128Size);
// Up to the terminator or `capacity` characters; characters above 127 become '?'.
std::string fromUtf16(const TChar* text, std::size_t capacity = kString128Size);

}  // namespace vst3
