// An instance whose construction runs out of memory at any point releases everything it had
// built, and the exception reaches the entry point, which then gives the host no effect. (Where
// reading the settings file runs out, the controller map takes its defaults and goes on.)
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(Construction, FailingAtEveryAllocationReleasesWhatWasBuilt) {
    int allocations;
    {
        allocationCounter::start();
        Marlune whole(RecordingHost::callback);
        allocations = allocationCounter::stop();
    }
    ASSERT_GT(allocations, 10);
    testing::internal::CaptureStderr();
    std::vector<int> leaking;
    leaking.reserve(static_cast<size_t>(allocations));
    int failedConstructions = 0;
    for (int n = 1; n <= allocations; ++n) {
        const long before = allocationCounter::outstanding();
        bool threw = false;
        allocationCounter::failAllocation(n);
        try {
            Marlune partial(RecordingHost::callback);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocationCounter::failAllocation(0);
        failedConstructions += threw;
        if (allocationCounter::outstanding() != before) leaking.push_back(n);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(failedConstructions, 40);  // everything but the settings file's reads gives up
    EXPECT_TRUE(leaking.empty()) << leaking.size() << " allocations, first " << leaking[0];
}

}  // namespace
