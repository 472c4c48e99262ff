// A fresh instrument takes the 8.6 MB of its effects' lines and rings as pages nothing has
// written yet: an instance that has not played, like the engine behind an editor, which never
// plays, holds next to none of it; one switched on holds all of it. Its own resident growth is
// read from /proc/self/statm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "effects/MoEffect.h"
#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr std::size_t kStorageBytes = MoEffect::kStorageFloats * sizeof(float);

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(EffectStorage, AFreshInstrumentHoldsNoneOfItsLinesAndRings) {
    // The first one also sets up what every instance shares; the second brings only its own.
    const Marlune first(RecordingHost::callback);
    const std::int64_t before = residentBytes();
    allocationCounter::start();
    const auto engine = std::make_unique<Marlune>(RecordingHost::callback);
    allocationCounter::stop();
    const std::int64_t grown = residentBytes() - before;
    // None of the storage comes from the heap, which may hand on a block another instance wrote.
    EXPECT_LT(allocationCounter::stoppedBytes(), kStorageBytes / 4);
    // What an instrument writes as it is made, its modules and tables, is a small part of it.
    EXPECT_LT(grown, static_cast<std::int64_t>(kStorageBytes / 8));
}

// Switched on, it has them backed at once, so the audio thread never waits for a page.
TEST(EffectStorage, ASwitchedOnInstrumentHasItsLinesAndRingsBacked) {
    const Marlune first(RecordingHost::callback);
    const auto engine = std::make_unique<Marlune>(RecordingHost::callback);
    const std::int64_t before = residentBytes();
    engine->resume();
    EXPECT_GE(residentBytes() - before, static_cast<std::int64_t>(kStorageBytes * 9 / 10));
    engine->suspend();
}

}  // namespace
