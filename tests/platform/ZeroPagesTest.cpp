// Pages from the system read as zero and become resident one by one as they are first written;
// mincore tells which are.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

#include "platform/os/ZeroPages.h"

namespace {

// Maps 64 pages through ZeroPages and compares the page indices mincore reports before and after
// two single-byte writes, then reads the whole block to count its nonzero bytes.
std::vector<std::size_t> residentPages(const ZeroPages& pages) {
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((pages.size() + pageSize - 1) / pageSize);
    std::vector<std::size_t> resident;
    // A failed call yields one index that no page can have, so the comparison fails instead of
    // passing as nothing resident.
    if (mincore(pages.data(), pages.size(), flags.data()) != 0) return {~std::size_t{0}};
    for (std::size_t p = 0; p < flags.size(); ++p)
        if (flags[p] & 1) resident.push_back(p);
    return resident;
}

TEST(ZeroPages, NoneResidentUntilWrittenThenOnlyThoseWritten) {
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 64;
    ZeroPages pages(kPages * pageSize);
    ASSERT_NE(pages.data(), nullptr);
    EXPECT_EQ(residentPages(pages), std::vector<std::size_t>{});

    auto* bytes = static_cast<unsigned char*>(pages.data());
    bytes[3 * pageSize + 17] = 1;
    bytes[40 * pageSize] = 2;
    EXPECT_EQ(residentPages(pages), (std::vector<std::size_t>{3, 40}));

    // Reading comes after the residency checks, since a read faults pages in too and could change
    // what mincore reports.
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 2u);
}

}  // namespace
