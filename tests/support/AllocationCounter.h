// Counts every operator new of the test program between start and stop, to show that the audio
// path allocates nothing. Link AllocationCounter.cpp into the test program to use it.
#pragma once

#include <cstddef>

namespace allocationCounter {

void start();
int stop();                  // allocations since start
std::size_t stoppedBytes();  // the bytes they asked for

// Makes the n-th allocation from now on throw std::bad_alloc (0: none).
void failAllocation(int n);
// Allocations minus releases over the program's whole life.
long outstanding();

}  // namespace allocationCounter
