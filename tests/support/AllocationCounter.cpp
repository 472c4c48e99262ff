// The counting replacement of the global operator new and delete.
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC cannot see that these replace the global pair, and warns about malloc paired with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<std::size_t> bytes{0};
std::atomic<int> failCountdown{0};
std::atomic<long> live{0};
}  // namespace

void* operator new(std::size_t size) {
    if (failCountdown.load() > 0 && failCountdown.fetch_sub(1) == 1) throw std::bad_alloc();
    if (counting.load()) {
        allocations.fetch_add(1);
        bytes.fetch_add(size);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        live.fetch_add(1);
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) live.fetch_sub(1);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The array forms too: the library's own forward to the ones above, but a sanitizer's runtime
// replaces them directly.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace allocationCounter {

void start() {
    allocations = 0;
    bytes = 0;
    counting = true;
}

int stop() {
    counting = false;
    return allocations.load();
}

std::size_t stoppedBytes() { return bytes.load(); }

void failAllocation(int n) { failCountdown = n; }

long outstanding() { return live.load(); }

}  // namespace allocationCounter
