// The numbers hosts type in: exactly a number, or, read loosely, a number with spaces after it;
// and a value's position on a grid as the modules read a switch.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "formats/common/ParameterFace.h"

namespace {

using Reading = ParameterFace::Reading;

TEST(ParameterFace, ReadsNumbersExactlyOrLoosely) {
    struct Case {
        const char* text;
        std::optional<double> exact;
        std::optional<double> loose;
    };
    const Case cases[] = {
        {"0.5", 0.5, 0.5},
        {" 0.25", 0.25, 0.25},       // spaces before: strtod's own
        {"0.75 ", std::nullopt, 0.75},  // spaces after: only read loosely
        {"-3", -3.0, -3.0},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1x", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParameterFace::numberIn(c.text, Reading::Exact), c.exact);
        EXPECT_EQ(ParameterFace::numberIn(c.text, Reading::Loose), c.loose);
    }
}

TEST(ParameterFace, PositionIsTheGridPointBelow) {
    struct Case {
        float value;
        int last;
        double position;
    };
    const Case cases[] = {{0.0f, 4, 0.0},  {0.24f, 4, 0.0}, {0.25f, 4, 1.0}, {0.5f, 4, 2.0},
                          {0.99f, 4, 3.0}, {1.0f, 4, 4.0},  {1.5f, 4, 4.0},  {-0.5f, 4, 0.0},
                          {NAN, 4, 0.0},   {0.5f, 15, 7.0}, {1.0f / 3, 3, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.last);
        EXPECT_EQ(ParameterFace::positionAt(c.value, c.last), c.position);
    }
}

}  // namespace
