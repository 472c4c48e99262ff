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

    void* data() const { return block; }
    std::size_t size() const { return length; }

private:
    void* block;
    std::size_t length;
};
