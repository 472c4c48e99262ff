// One single-precision lane with Quad's operations, for the scalar build of the voice loops:
// comparisons give all-ones or all-zero bit patterns and select picks by the bits, exactly as the
// vector instructions do, so the scalar twin computes the same values one voice at a time.
#pragma once

#include <bit>
#include <cstdint>

struct ScalarLane {
    static constexpr int kLanes = 1;

    float v;

    ScalarLane() = default;
    explicit ScalarLane(float value) : v(value) {}

    static ScalarLane load(const float* p) { return ScalarLane(*p); }
    void store(float* p) const { *p = v; }

    friend ScalarLane operator+(ScalarLane a, ScalarLane b) { return ScalarLane(a.v + b.v); }
    friend ScalarLane operator-(ScalarLane a, ScalarLane b) { return ScalarLane(a.v - b.v); }
    friend ScalarLane operator*(ScalarLane a, ScalarLane b) { return ScalarLane(a.v * b.v); }
    // As minps and maxps: the second operand unless the comparison holds.
    friend ScalarLane min(ScalarLane a, ScalarLane b) { return a.v < b.v ? a : b; }
    friend ScalarLane max(ScalarLane a, ScalarLane b) { return a.v > b.v ? a : b; }
    friend ScalarLane operator>=(ScalarLane a, ScalarLane b) {
        return ScalarLane(std::bit_cast<float>(a.v >= b.v ? 0xFFFFFFFFu : 0u));
    }
    friend ScalarLane select(ScalarLane mask, ScalarLane a, ScalarLane b) {
        const std::uint32_t m = std::bit_cast<std::uint32_t>(mask.v);
        return ScalarLane(std::bit_cast<float>((m & std::bit_cast<std::uint32_t>(a.v)) |
                                               (~m & std::bit_cast<std::uint32_t>(b.v))));
    }
};
