// Resources stored with the plug-in module (the factory bank, the editor's bitmaps), by type
// and numeric id.
#pragma once

#include <cstddef>

struct ResourceData {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Empty when the module holds no such resource.
ResourceData findResource(const char* type, int id);
