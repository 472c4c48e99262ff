// The module takes its storage from its owner and allocates nothing itself, at construction or
// after it.
#include <gtest/gtest.h>

#include "tests/effects/EffectRig.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(EffectStorage, NothingAllocatedAtConstructionOrAfterwards) {
    // Two 2048 x 12 comb banks, two 2^20 delay lines and two 4096 chorus lines of floats.
    EXPECT_EQ(MoEffect::kStorageFloats, 2u * 2048 * 12 + 2u * 1048576 + 2u * 4096);
    EffectRig rig;
    allocationCounter::start();
    MoEffect second(&rig.owner, rig.storage.data());
    EXPECT_EQ(allocationCounter::stop(), 0);

    rig.set(param::RevLevel, 1.0f);
    rig.set(param::DlyLv, 1.0f);
    rig.set(param::ChrsLv, 1.0f);
    allocationCounter::start();
    for (int call = 0; call < 100; ++call) {
        rig.effect->process(256, call % 2 == 0);
        rig.effect->paramChanged(param::RevTime, 0.5f);
        rig.effect->setSampleRate(48000 + call);
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
}

}  // namespace
