// The URID map and unmap features of our test host: every URI a number of its own, for as long
// as the map lives.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <mutex>
#include <string>

class UridMap {
public:
    UridMap();

    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid);
    LV2_URID_Map* mapFeatureData() { return &mapData; }
    LV2_URID_Unmap* unmapFeatureData() { return &unmapData; }
    const LV2_Feature* mapFeature() const { return &features[0]; }
    const LV2_Feature* unmapFeature() const { return &features[1]; }

private:
    std::mutex lock;
    std::deque<std::string> uris;  // URID n is uris[n - 1]; a deque keeps the texts in place
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
    LV2_Feature features[2];
};
