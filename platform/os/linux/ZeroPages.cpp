// An anonymous private mapping: the kernel backs each page on its first write, or all of them
// at once when asked to populate it.
#include "platform/os/ZeroPages.h"

#include <sys/mman.h>

#include <new>

ZeroPages::ZeroPages(std::size_t bytes)
    : block(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
      length(bytes) {
    if (block == MAP_FAILED) throw std::bad_alloc();
}

ZeroPages::~ZeroPages() { munmap(block, length); }

// A kernel older than 5.14 refuses the advice: its pages are then backed as they are written.
void ZeroPages::makeResident() { madvise(block, length, MADV_POPULATE_WRITE); }
