// The soak's own generator (xoshiro256**), so a seed plays the same scenario with any standard
// library.
#pragma once

#include <cmath>
#include <cstdint>

class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) {
        // splitmix64 spreads a small seed over the whole state
        for (auto& word : state) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state[1] * 5, 7) * 9;
        const std::uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = rotl(state[3], 45);
        return result;
    }

    // [0, 1)
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // lo..hi, both included
    int between(int lo, int hi) {
        const int n = lo + static_cast<int>(uniform() * (static_cast<double>(hi) - lo + 1.0));
        return n > hi ? hi : n;  // the product can round up to the end of the range
    }
    bool chance(double p) { return uniform() < p; }
    double exponential(double mean) { return -mean * std::log(1.0 - uniform()); }
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, uniform()); }
    std::uint32_t bits32() { return static_cast<std::uint32_t>(next() >> 32); }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state[4];
};
