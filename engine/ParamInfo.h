// The runtime record of one parameter, filled from its table row; `value` (of the source it is) is
// the parameter's one live normalized value, read by the modules through their inputs.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/ParamDef.h"
#include "modules/SignalInput.h"

class CControl;

struct ParamInfo : ScalarSource {
    std::int32_t controlType = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    CControl* control = nullptr;  // the editor's control while its window is open
    char label[16] = {};
    char name[32] = {};
    const char* format = nullptr;
    float defaultValue = 0;
    std::int32_t startAngle = 0;
    std::int32_t rangeAngle = 0;
    std::int32_t bitmapId = 0;
    std::int32_t bitmapId2 = 0;
    std::int32_t handleBitmapId = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameHeight = 0;
    std::int32_t switchMark = 0;
    std::int32_t steps = 0;
    std::int32_t backgroundOffset[2] = {0, 0};

    void fill(const ParamDef& row);
};

static_assert(sizeof(std::atomic<float>) == 4);
