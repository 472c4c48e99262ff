// Counts every operator new of the test program between start and stop, to show that the audio
// path allocates nothing. Link AllocationCounter.cpp into the test program to use it.
#pragma once

#include <cstddef>

namespace allocationCounter {

void start();
int stop();                  // allocations since start
std::size_t stoppedBytes();  // the bytes they asked for

}  // namespace allocationCounter
