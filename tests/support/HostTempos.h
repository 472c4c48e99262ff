// Tempos a host may send, in quarter notes a minute: the ends of the range the engine takes (1 to
// 1000), the numbers just past them, runaway and vanishing numbers, and no number at all. Every
// one must leave a plug-in playing, with every sample finite.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

struct HostTempo {
    const char* name;
    double bpm;
};

inline void PrintTo(const HostTempo& tempo, std::ostream* out) { *out << tempo.name; }

inline std::string hostTempoName(const testing::TestParamInfo<HostTempo>& info) {
    return info.param.name;
}

inline const HostTempo kHostTempos[] = {
    {"Slowest", 1.0},
    {"Fastest", 1000.0},
    {"JustBelowTheSlowest", std::nextafter(1.0, 0.0)},
    {"JustAboveTheFastest", std::nextafter(1000.0, 2000.0)},
    {"Huge", 1e14},
    {"NearlyTheLargestDouble", 1e300},
    {"Tiny", 1e-300},
    {"SmallestDenormal", std::numeric_limits<double>::denorm_min()},
    {"Zero", 0.0},
    {"Negative", -120.0},
    {"NoNumber", std::numeric_limits<double>::quiet_NaN()},
    {"Infinite", std::numeric_limits<double>::infinity()},
    {"NegativeInfinite", -std::numeric_limits<double>::infinity()},
};
