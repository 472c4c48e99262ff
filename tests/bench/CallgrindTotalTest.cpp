// The event total read from a callgrind output file.
#include <gtest/gtest.h>

#include <optional>

#include "bench/instrument/CallgrindCount.h"

namespace {

// Checks that callgrindTotal picks the event total out of callgrind's text, or gives none.
TEST(CallgrindTotal, ReadsTheTotalsLine) {
    EXPECT_EQ(callgrindTotal("version: 1\nevents: Ir\nfn=(1) main\n5 10\ntotals: 123456789\n"),
              123456789u);
}

TEST(CallgrindTotal, FallsBackOnTheSummaryLine) {
    EXPECT_EQ(callgrindTotal("events: Ir\nsummary: 42\n"), 42u);
    // The totals line wins even when the summary comes first.
    EXPECT_EQ(callgrindTotal("summary: 42\ntotals: 40\n"), 40u);
}

TEST(CallgrindTotal, AnswersNoneWithoutEither) {
    EXPECT_EQ(callgrindTotal(""), std::nullopt);
    EXPECT_EQ(callgrindTotal("events: Ir\ntotals: many\n"), std::nullopt);
    // The key must begin its line; inside a function name it does not count.
    EXPECT_EQ(callgrindTotal("fn=totals: 3\n"), std::nullopt);
}

}  // namespace
