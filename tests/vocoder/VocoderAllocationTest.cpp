// The vocoder's audio path allocates nothing: every operator new is counted while it processes
// and recomputes its settings.
#include <gtest/gtest.h>

#include "tests/vocoder/VocoderRig.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(VocoderAudioPath, AllocatesNothing) {
    VocoderRig rig;
    rig.set(param::MixModVol, 0.5f);
    const Signal carrier = noise(256, 0.5f, 23), modulator = noise(256, 0.5f, 24);
    for (int f = 0; f < 256; ++f) {
        rig.carrierIn.left(f) = carrier[static_cast<std::size_t>(f)];
        rig.modulatorIn.left(f) = rig.modulatorIn.right(f) = modulator[static_cast<std::size_t>(f)];
    }
    allocationCounter::start();
    for (int block = 0; block < 100; ++block) {
        rig.vocoder.process(block % 2 == 0 ? 256 : 37, false);
        rig.set(param::Eq3, static_cast<float>(block) / 100.0f);
        rig.set(param::HPF, static_cast<float>(block) / 100.0f);
    }
    EXPECT_EQ(allocationCounter::stop(), 0);
}

}  // namespace
