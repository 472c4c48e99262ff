// Storage is one zeroed block taken at construction; processing and updates allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/effects/EffectRig.h"

// GCC cannot see that these replace the global pair, and warns about malloc paired with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<std::size_t> allocatedBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load()) {
        allocations.fetch_add(1);
        allocatedBytes.fetch_add(size);
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(EffectStorage, OneBlockAtConstructionNothingAfterwards) {
    EffectRig rig;
    allocations = 0;
    allocatedBytes = 0;
    counting = true;
    MoEffect second(&rig.synth);
    counting = false;
    EXPECT_EQ(allocations.load(), 1);
    // Two 2048 x 12 comb banks, two 2^20 delay lines and two 4096 chorus lines of floats.
    EXPECT_EQ(allocatedBytes.load(), (2u * 2048 * 12 + 2u * 1048576 + 2u * 4096) * sizeof(float));

    rig.set(param::RevLevel, 1.0f);
    rig.set(param::DlyLv, 1.0f);
    rig.set(param::ChrsLv, 1.0f);
    counting = true;
    for (int call = 0; call < 100; ++call) {
        rig.effect->process(256, call % 2 == 0);
        rig.effect->paramChanged(param::RevTime, 0.5f);
        rig.effect->setSampleRate(48000 + call);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 1);
}

}  // namespace
