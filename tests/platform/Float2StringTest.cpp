// The number text hosts show for parameter values: truncated digits, eight characters.
#include <gtest/gtest.h>

#include "platform/vst/Float2String.h"

namespace {

// Compares the text float2string writes at width eight with literal strings, where a minus sign
// and the decimal point each take one of the eight places. Digits that do not fit are cut off, and
// a number whose whole part does not fit becomes a fixed word.
struct Case {
    float value;
    const char* text;
};

TEST(Float2String, TruncatesToEightCharacters) {
    const Case cases[] = {
        {0.0f, "0.000000"},     {0.5f, "0.500000"},    {1.0f, "1.000000"},
        {0.8f, "0.800000"},     // 0.800000011920929
        {0.7f, "0.699999"},     // 0.699999988079071: cut, not rounded up
        {0.51f, "0.509999"},    // 0.509999990463257
        {47.0f / 48.0f, "0.979166"},  // 0.97916668..., rounding would give ...167
        {0.9999999f, "0.999999"},
        {12.5f, "12.50000"},    {-0.25f, "-0.25000"},  {1234567.0f, "1234567."},
    };
    for (const Case& c : cases) {
        char text[32];
        float2string(c.value, text, 8);
        EXPECT_STREQ(text, c.text) << "value " << c.value;
    }
}

TEST(Float2String, TooWideNumbersReadHuge) {
    char text[32];
    float2string(123456789.0f, text, 8);
    EXPECT_STREQ(text, "Huge!");
    // Eight digits would fit, but the sign makes nine characters.
    float2string(-12345678.0f, text, 8);
    EXPECT_STREQ(text, "Huge!");
}

}  // namespace
