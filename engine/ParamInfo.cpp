// Filling a parameter record from its table row.
#include "engine/ParamInfo.h"

#include <cstring>

// Copies a table row into the runtime record and starts the live value at the row's default,
// without notifying the editor or the modules.
void ParamInfo::fill(const ParamDef& row) {
    controlType = row.controlType;
    x = row.x;
    y = row.y;
    label[0] = 0;
    std::strncpy(name, row.name, sizeof(name) - 1);
    name[sizeof(name) - 1] = 0;
    // Only the pointer is taken, so the row's text must outlive this record.
    format = row.format;
    defaultValue = row.defaultValue;
    value.store(row.defaultValue, std::memory_order_relaxed);
    startAngle = row.startAngle;
    rangeAngle = row.rangeAngle;
    bitmapId = row.bitmapId;
    bitmapId2 = row.bitmapId2;
    handleBitmapId = row.handleBitmapId;
    width = row.width;
    height = row.height;
    frameHeight = row.frameHeight;
    switchMark = row.switchMark;
    steps = row.steps;
    backgroundOffset[0] = row.offsetX;
    backgroundOffset[1] = row.offsetY;
}
