// The buffers as a DAW lays them out for a run: an output on the very buffer of its input (in
// place), both side-chain ports on one silent buffer that the host shares with every unused input,
// blocks as long as an export's and longer than the plug-in was told. The plug-in writes its two
// outputs over the run's frames and nothing else: not past them, not into any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/lv2/PortLayout.h"
#include "tests/formats/lv2/Lv2Rig.h"

namespace {

constexpr int kGuard = 256;  // frames watched past each buffer's run
constexpr std::uint32_t kUntouched = 0x7fc0beefu;  // a NaN the plug-in never writes

struct HostLayout {
    const char* name;
    bool inPlace;          // each output on its own modulator input's buffer
    bool silentSideChain;  // both side-chain ports on the host's one silent buffer
    int frames;
};

// The rig names no maxBlockLength, so the plug-in plans for 4096 frames: 6000 is beyond it.
constexpr HostLayout kLayouts[] = {
    {"Apart", false, false, 1024},
    {"InPlace", true, false, 1024},
    {"SilentSideChain", false, true, 1024},
    {"InPlaceWithSilentSideChain", true, true, 1024},
    {"LongerThanPlanned", true, true, 6000},
};

// A buffer of `frames` frames followed by guard frames that hold kUntouched.
struct GuardedBuffer {
    GuardedBuffer(int length, float value)
        : frames(length), data(static_cast<std::size_t>(length + kGuard),
                               std::bit_cast<float>(kUntouched)) {
        std::fill_n(data.begin(), length, value);
    }
    float* start() { return data.data(); }
    int guardsWritten() const {
        int written = 0;
        for (int i = frames; i < frames + kGuard; ++i)
            written += std::bit_cast<std::uint32_t>(data[static_cast<std::size_t>(i)]) != kUntouched;
        return written;
    }
    int frames;
    std::vector<float> data;
};

class HostBuffers : public testing::TestWithParam<HostLayout> {};

TEST_P(HostBuffers, TheRunWritesItsOutputsOnly) {
    const HostLayout layout = GetParam();
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    const int n = layout.frames;
    GuardedBuffer modulator[2] = {GuardedBuffer(n, 0.25f), GuardedBuffer(n, -0.25f)};
    GuardedBuffer outputs[2] = {GuardedBuffer(n, 0.0f), GuardedBuffer(n, 0.0f)};
    GuardedBuffer sides[2] = {GuardedBuffer(n, 0.125f), GuardedBuffer(n, 0.125f)};
    GuardedBuffer silence(n, 0.0f);
    for (std::uint32_t c = 0; c < 2; ++c) {
        rig.connectPort(lv2port::kModulatorLeft + c, modulator[c].start());
        rig.connectPort(lv2port::kOutputLeft + c,
                        layout.inPlace ? modulator[c].start() : outputs[c].start());
        rig.connectPort(lv2port::kSideChainLeft + c,
                        layout.silentSideChain ? silence.start() : sides[c].start());
    }
    rig.activate();
    // A chord held over two runs, so that the outputs carry sound in both.
    rig.runAtTempo(n, 120.0, false, {{0x90, 60, 100}, {0x90, 64, 100}, {0x90, 67, 100}});
    rig.runAtTempo(n, 120.0, false);

    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(modulator[c].guardsWritten(), 0) << "modulator " << c;
        EXPECT_EQ(outputs[c].guardsWritten(), 0) << "output " << c;
        EXPECT_EQ(sides[c].guardsWritten(), 0) << "side-chain " << c;
        if (!layout.inPlace) {
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(modulator[c].data[static_cast<std::size_t>(i)], c == 0 ? 0.25f : -0.25f)
                    << "modulator " << c << " written at frame " << i;
        }
        if (!layout.silentSideChain) {
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(sides[c].data[static_cast<std::size_t>(i)], 0.125f)
                    << "side-chain " << c << " written at frame " << i;
        }
    }
    EXPECT_EQ(silence.guardsWritten(), 0);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(silence.data[static_cast<std::size_t>(i)]), 0u)
            << "the host's silent buffer written at frame " << i;
    float peak = 0.0f;
    float* heard = layout.inPlace ? modulator[0].start() : outputs[0].start();
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(heard[i]));
    EXPECT_GT(peak, 0.0f) << "the chord is not heard: the run did not reach the engine";
}

INSTANTIATE_TEST_SUITE_P(Lv2, HostBuffers, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<HostLayout>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
