// The 15-bit pseudo-random generator of the noise sources (linear congruential, mod 2^32).
#pragma once

#include <cstdint>

class Random15 {
public:
    void seed(std::uint32_t value) { state = value; }

    // 0..32767
    std::int32_t next() {
        state = state * 214013u + 2531011u;
        return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state = 1;
};
