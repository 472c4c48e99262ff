// A linear search is plenty for the few dozen URIs a test uses.
#include "tests/formats/lv2/UridMap.h"

// Numbers URIs in the order they are first seen and turns the numbers back into text. The C
// callbacks get this object as their handle and forward to map() and unmap(), which share one list
// under the lock.
UridMap::UridMap()
    : mapData{this, [](LV2_URID_Map_Handle self,
                       const char* uri) { return static_cast<UridMap*>(self)->map(uri); }},
      unmapData{this, [](LV2_URID_Unmap_Handle self,
                         LV2_URID urid) { return static_cast<UridMap*>(self)->unmap(urid); }},
      features{{LV2_URID__map, &mapData}, {LV2_URID__unmap, &unmapData}} {}

LV2_URID UridMap::map(const char* uri) {
    const std::lock_guard<std::mutex> guard(lock);
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    // Counting from 1 leaves 0 free, which LV2 reserves for no URID.
    return static_cast<LV2_URID>(uris.size());
}

const char* UridMap::unmap(LV2_URID urid) {
    const std::lock_guard<std::mutex> guard(lock);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
