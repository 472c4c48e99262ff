// Holds the process's address space to a margin above what it uses now, for as long as it lives,
// so that a runaway allocation throws std::bad_alloc instead of taking the machine's memory.
#pragma once

#include <sys/resource.h>

#include <cstddef>

class AddressSpaceLimit {
public:
    // Does nothing under AddressSanitizer, whose shadow memory reserves terabytes.
    explicit AddressSpaceLimit(std::size_t marginBytes);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved{};
    bool applied = false;
};
