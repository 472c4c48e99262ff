// The power tables: B^i for whole i and B^(j/1024) for the fraction, in single precision.
#include "modules/NumericHelpers.h"

#include <mutex>

namespace {

constexpr int kWholeSize = 256;
constexpr int kFractionSize = 1025;  // j = 0..1024, so c + 1 stays inside for any fraction
constexpr float kE = 2.7182817f;     // e as a float
// The largest float below kWholeSize: 2^8 - 2^-16, 24 one bits.
constexpr float kLastArgument = kWholeSize - 1.0f / 65536.0f;

struct PowerTable {
    float whole[kWholeSize];
    float fraction[kFractionSize];

    void fill(float base) {
        for (int i = 0; i < kWholeSize; ++i) whole[i] = std::pow(base, static_cast<float>(i));
        for (int j = 0; j < kFractionSize; ++j)
            fraction[j] = std::pow(base, static_cast<float>(j) / 1024.0f);
    }

    float power(float argument) const {
        // Held within the tables: NaN and everything below 0 as 0, everything from 256 on as the
        // last argument below it: two compares ahead of the lookups.
        const float above = argument > 0.0f ? argument : 0.0f;
        const float x = above < kLastArgument ? above : kLastArgument;
        const int a = static_cast<int>(x);
        const float b = (x - static_cast<float>(a)) * 1024.0f;
        const int c = static_cast<int>(b);
        return (fraction[c] + (fraction[c + 1] - fraction[c]) * (b - static_cast<float>(c))) *
               whole[a];
    }
};

PowerTable pow2Table, expTable, pow10Table;
std::once_flag tablesBuilt;

}  // namespace

// Every instance asks for the tables; they hold the same values for all, so they are written
// once, before any instance can read them, and never again.
void buildPowerTables() {
    std::call_once(tablesBuilt, [] {
        pow2Table.fill(2.0f);
        expTable.fill(kE);
        pow10Table.fill(10.0f);
    });
}

float fastPow2(float x) { return pow2Table.power(x); }
float fastExp(float x) { return expTable.power(x); }
float fastPow10(float x) { return pow10Table.power(x); }
