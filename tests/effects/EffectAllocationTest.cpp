// Storage is one zeroed block taken at construction; processing and updates allocate nothing.
#include <gtest/gtest.h>

#include "tests/effects/EffectRig.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(EffectStorage, OneBlockAtConstructionNothingAfterwards) {
    EffectRig rig;
    allocationCounter::start();
    MoEffect second(&rig.owner);
    EXPECT_EQ(allocationCounter::stop(), 1);
    // Two 2048 x 12 comb banks, two 2^20 delay lines and two 4096 chorus lines of floats.
    EXPECT_EQ(allocationCounter::stoppedBytes(),
              (2u * 2048 * 12 + 2u * 1048576 + 2u * 4096) * sizeof(float));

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
