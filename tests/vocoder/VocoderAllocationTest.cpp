// The vocoder's audio path allocates nothing: every operator new is counted while it processes
// and recomputes its settings.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/vocoder/VocoderRig.h"

// GCC cannot see that these replace the global pair, and warns about malloc paired with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load()) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(VocoderAudioPath, AllocatesNothing) {
    VocoderRig rig;
    rig.set(param::MixModVol, 0.5f);
    const Signal carrier = noise(256, 0.5f, 23), modulator = noise(256, 0.5f, 24);
    for (int f = 0; f < 256; ++f) {
        rig.carrierIn.left(f) = carrier[static_cast<std::size_t>(f)];
        rig.modulatorIn.left(f) = rig.modulatorIn.right(f) = modulator[static_cast<std::size_t>(f)];
    }
    counting = true;
    for (int block = 0; block < 100; ++block) {
        rig.vocoder.process(block % 2 == 0 ? 256 : 37, false);
        rig.set(param::Eq3, static_cast<float>(block) / 100.0f);
        rig.set(param::HPF, static_cast<float>(block) / 100.0f);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
