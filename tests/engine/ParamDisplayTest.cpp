// The way back from a display to a value, against floats worked out by hand: a display truncates
// the value's seventh decimal away, so a number often shows again only from the float above it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ParamDisplay.h"

namespace {

TEST(ParamDisplay, ANumberLeadsToAValueShowingIt) {
    const struct {
        double number;
        int steps;
        float value;
    } cases[] = {
        // 0.699999f is 0.699998975, shown "0.699998"; the float above, 0.699999034, shows it.
        {0.699999, 0, std::nextafter(0.699999f, 1.0f)},
        // 0.7f is 0.699999988, shown "0.699999"; 0.700000048 shows "0.700000".
        {0.7, 0, std::nextafter(0.7f, 1.0f)},
        {0.5, 0, 0.5f},  // exact
        {1.0, 0, 1.0f},
        {0.0, 0, 0.0f},
        // 0.1f is 0.100000001: it shows "0.100000" itself.
        {0.1, 0, 0.1f},
        {7.0, 0, 1.0f},  // outside 0..1: the nearer end
        {-3.0, 0, 0.0f},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0.0f},
        // "Bands", 15 steps: "0.066666", the display of 1/15, is that step, not the one below.
        {0.066666, 15, 1.0f / 15.0f},
        {0.99, 48, 1.0f},  // 47.52 steps: the nearest step, the last
        {0.51, 48, 0.5f},  // 24.48 steps: step 24
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paramValueShowing(c.number, c.steps), c.value) << c.number << " " << c.steps;
    }
}

TEST(ParamDisplay, ShowsTheTruncatedDigitsOfTheKeptValue) {
    char text[kVstMaxParamStrLen + 1];
    paramDisplayText(std::nextafter(0.699999f, 1.0f), text);
    EXPECT_STREQ(text, "0.699999");
    paramDisplayText(0.699999f, text);
    EXPECT_STREQ(text, "0.699998");
    // setParameter's rule: clamped, NaN as 0, truncated onto the grid of a stepped parameter.
    EXPECT_EQ(keptParamValue(1.7f, 0), 1.0f);
    EXPECT_EQ(keptParamValue(-0.2f, 0), 0.0f);
    EXPECT_EQ(keptParamValue(std::nanf(""), 0), 0.0f);
    EXPECT_EQ(keptParamValue(0.99f, 48), 47.0f / 48.0f);
    EXPECT_EQ(keptParamValue(0.066666f, 15), 0.0f);
}

}  // namespace
