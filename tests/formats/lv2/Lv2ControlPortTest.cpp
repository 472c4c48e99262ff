// A control port that moves reaches the engine at the run it moved in, however the host laid its
// ports out: in one row, as most hosts keep them, or one of them apart.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "tests/formats/lv2/Lv2Rig.h"

namespace {

constexpr int kCutoff = 37;
constexpr int kBlock = 64;
constexpr int kBlocks = 24;
constexpr int kMovedAt = 10;  // the block the cutoff moves in
constexpr float kMovedTo = 0.1f;

// The left output of a held chord, the cutoff moved at kMovedAt unless `move` is unset; the port
// `apart` (when given) connected to a float of its own, holding what its row place holds.
std::vector<float> render(std::optional<int> apart, bool move) {
    Lv2Rig rig;
    EXPECT_TRUE(rig.ready());
    float own = 0.0f;
    if (apart) {
        own = rig.control(*apart);
        rig.connectControl(*apart, &own);
    }
    float& cutoff = apart == kCutoff ? own : rig.control(kCutoff);
    rig.activate();
    std::vector<float> out;
    for (int block = 0; block < kBlocks; ++block) {
        if (move && block == kMovedAt) cutoff = kMovedTo;
        std::vector<std::array<unsigned char, 3>> chord;
        if (block == 0) chord = {{0x90, 48, 100}, {0x90, 55, 100}, {0x90, 64, 100}};
        rig.runAtTempo(kBlock, 120.0, false, chord);
        out.insert(out.end(), rig.output(0), rig.output(0) + kBlock);
    }
    return out;
}

TEST(Lv2ControlPorts, AMovedPortTakesEffectInItsRunWhereverItIsConnected) {
    const std::vector<float> still = render(std::nullopt, false);
    const std::vector<float> moved = render(std::nullopt, true);
    ASSERT_EQ(moved.size(), still.size());
    const auto split = static_cast<std::ptrdiff_t>(kMovedAt * kBlock);
    EXPECT_TRUE(std::equal(moved.begin(), moved.begin() + split, still.begin()));
    EXPECT_FALSE(std::equal(moved.begin() + split, moved.end(), still.begin() + split));
    // The first port, the moving one and the last one apart from the row.
    for (const int apart : {0, kCutoff, kParamCount - 1}) {
        EXPECT_EQ(render(apart, true), moved) << "port " << apart << " apart";
        EXPECT_EQ(render(apart, false), still) << "port " << apart << " apart";
    }
}

}  // namespace
