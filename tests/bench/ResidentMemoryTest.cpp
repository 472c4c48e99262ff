// The resident size read from /proc/self/statm.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "bench/instrument/ResidentMemory.h"

namespace {

// Checks that the resident size is the second field of statm times the page size, 250 pages of
// 4096 bytes in the first case, with none for a missing, unreadable or negative field. The live
// reading must then grow with memory really touched.
TEST(ResidentMemory, ReadsTheResidentPagesOfStatm) {
    EXPECT_EQ(residentBytesFromStatm("1000 250 100 20 0 300 0", 4096), 250 * 4096);
    EXPECT_EQ(residentBytesFromStatm("1000 0 0 0 0 0 0\n", 4096), 0);
    EXPECT_EQ(residentBytesFromStatm("1000", 4096), std::nullopt);
    EXPECT_EQ(residentBytesFromStatm("many pages", 4096), std::nullopt);
    EXPECT_EQ(residentBytesFromStatm("1000 -5", 4096), std::nullopt);
}

TEST(ResidentMemory, GrowsWithMemoryTouched) {
    constexpr std::size_t kBytes = 64 << 20;
    const std::optional<std::int64_t> before = residentBytes();
    ASSERT_TRUE(before);
    std::vector<unsigned char> block(kBytes, 1);  // every page written
    const std::optional<std::int64_t> after = residentBytes();
    ASSERT_TRUE(after);
    // A tenth is left as slack, since other pages may leave the process between the two readings.
    EXPECT_GE(*after - *before, static_cast<std::int64_t>(kBytes * 9 / 10));
    EXPECT_EQ(block[kBytes - 1], 1);
}

}  // namespace
