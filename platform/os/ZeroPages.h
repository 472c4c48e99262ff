// Memory straight from the system's page allocator: it reads as zero and each page becomes
// resident only when first written, so storage an instance never uses (an editor's engine never
// plays) takes no memory, and a heap block freed by another instance is never handed on to be
// cleared page by page.
#pragma once

#include <cstddef>

class ZeroPages {
public:
    // At least `bytes`, in whole pages. Throws std::bad_alloc when the system gives none.
    explicit ZeroPages(std::size_t bytes);
    ~ZeroPages();

    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    // Backs every page now, keeping what they hold, so that no first write from the audio
    // thread waits on the kernel for a page; safe while another thread writes them.
    void makeResident();

    void* data() const { return block; }
    std::size_t size() const { return length; }

private:
    void* block;
    std::size_t length;
};
