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

// An interlocked add of nothing writes each page without changing a value another thread may
// be storing there.
void ZeroPages::makeResident() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto* const bytes = static_cast<unsigned char*>(block);
    for (std::size_t offset = 0; offset < length; offset += system.dwPageSize)
        InterlockedExchangeAdd(reinterpret_cast<LONG volatile*>(bytes + offset), 0);
}
