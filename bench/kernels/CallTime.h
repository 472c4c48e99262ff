// Thread CPU time per call over a batch of calls: the time other processes took the core
// does not count, and the caller keeps the least of several batches.
#pragma once

#include <algorithm>
#include <utility>

#include "bench/instrument/CpuClock.h"

template <typename Body>
double nanosecondsPerCall(int calls, Body&& body) {
    const double start = threadCpuSeconds();
    for (int call = 0; call < calls; ++call) body();
    return (threadCpuSeconds() - start) * 1e9 / calls;
}

// The least time per call of batches batches of calls.
template <typename Body>
double leastNanosecondsPerCall(int batches, int calls, Body&& body) {
    double least = 0.0;
    for (int batch = 0; batch < batches; ++batch) {
        const double ns = nanosecondsPerCall(calls, body);
        least = batch == 0 ? ns : std::min(least, ns);
    }
    return least;
}

// Two bodies timed in turns, so that both see the same spells of a busy machine: the least time
// per call of each.
template <typename First, typename Second>
std::pair<double, double> leastNanosecondsInTurns(int batches, int calls, First&& first,
                                                  Second&& second) {
    double leastFirst = 0.0, leastSecond = 0.0;
    for (int batch = 0; batch < batches; ++batch) {
        const double a = nanosecondsPerCall(calls, first);
        const double b = nanosecondsPerCall(calls, second);
        leastFirst = batch == 0 ? a : std::min(leastFirst, a);
        leastSecond = batch == 0 ? b : std::min(leastSecond, b);
    }
    return {leastFirst, leastSecond};
}
