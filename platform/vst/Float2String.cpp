// Number text for parameter displays.
#include "platform/vst/Float2String.h"

#include <cmath>
#include <cstring>

// Splits the number into integer digits, collected last digit first, and as many fraction digits
// as the width leaves. -12.5 with maxLen 8 uses 4 characters for "-12." and has 4 left, giving
// "-12.5000".
void float2string(float value, char* text, VstInt32 maxLen) {
    double v = value;
    const bool negative = v < 0;
    if (negative) v = -v;

    double integer = std::floor(v);
    char integerDigits[64];
    int digitCount = 0;
    // Runs at least once, so 0.7 still gets its leading "0".
    do {
        integerDigits[digitCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(integer, 10.0)));
        integer = std::floor(integer / 10.0);
    } while (integer >= 1.0 && digitCount < 60);

    const int used = (negative ? 1 : 0) + digitCount + 1;  // sign, digits, point
    // A number that just fits loses its fraction: at maxLen 8, 1234567 reads "1234567." and
    // 12345678 reads "Huge!".
    if (!std::isfinite(v) || used > maxLen) {
        std::strncpy(text, "Huge!", static_cast<size_t>(maxLen));
        // strncpy adds no terminator when the limit cuts the word short, so it is set here.
        text[maxLen < 5 ? maxLen : 5] = 0;
        return;
    }

    char* out = text;
    if (negative) *out++ = '-';
    for (int i = digitCount - 1; i >= 0; --i) *out++ = integerDigits[i];
    *out++ = '.';

    // The fraction's first digits, cut off rather than rounded: 0.7f (0.69999998...) reads 0.699999.
    const int fractionDigits = maxLen - used;
    // Scales the wanted digits into a whole number, which the loop then writes from right to left
    // so leading zeros survive.
    double fraction = (v - std::floor(v)) * std::pow(10.0, fractionDigits);
    double whole = std::floor(fraction);
    for (int i = fractionDigits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
        whole = std::floor(whole / 10.0);
    }
    out[fractionDigits] = 0;
}
