// The data of a feature the LV2 host passes, found by its URI.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

// Null when the host does not pass the feature.
template <typename T>
const T* featureData(const LV2_Feature* const* features, const char* uri) {
    for (; features && *features; ++features)
        if (std::strcmp((*features)->URI, uri) == 0)
            return static_cast<const T*>((*features)->data);
    return nullptr;
}
