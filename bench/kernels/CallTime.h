// Thread CPU time per call over a batch of calls: the time other processes took the core
// does not count, and the caller keeps the least of several batches.
#pragma once

#include "host/CpuClock.h"

template <typename Body>
double nanosecondsPerCall(int calls, Body&& body) {
    const double start = threadCpuSeconds();
    for (int call = 0; call < calls; ++call) body();
    return (threadCpuSeconds() - start) * 1e9 / calls;
}
