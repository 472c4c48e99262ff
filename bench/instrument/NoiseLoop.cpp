// A 32-bit xorshift, the same on every compiler and library, unlike the standard distributions.
#include "bench/instrument/NoiseLoop.h"

NoiseLoop::NoiseLoop() : samples(static_cast<std::size_t>(kFrames + kMaxBlock)) {
    std::uint32_t state = 0x2545f491u;
    for (std::int64_t i = 0; i < kFrames; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float unit = static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
        samples[static_cast<std::size_t>(i)] = kPeak * unit;
    }
    for (int i = 0; i < kMaxBlock; ++i) samples[static_cast<std::size_t>(kFrames + i)] = samples[i];
}
