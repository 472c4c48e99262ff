// Committed virtual memory: the system hands over a zeroed page on its first touch.
#include "platform/os/ZeroPages.h"

#include <windows.h>

#include <new>

ZeroPages::ZeroPages(std::size_t bytes)
    : block(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)),
      length(bytes) {
    if (!block) throw std::bad_alloc();
}

ZeroPages::~ZeroPages() { VirtualFree(block, 0, MEM_RELEASE); }
