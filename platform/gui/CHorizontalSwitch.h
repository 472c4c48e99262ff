// A switch whose positions run from left to right.
#pragma once

#include "platform/gui/CSwitchBase.h"

// Fixes the base class to the horizontal direction, so picking measures from the left edge across
// the width and a forward wheel step moves one position to the right.
class CHorizontalSwitch : public CSwitchBase {
public:
    CHorizontalSwitch(const CRect& viewSize, CControlListener* owner, long controlTag,
                      std::int32_t frames, CCoord frameHeight, std::int32_t positionCount,
                      CBitmap* strip, const CPoint& stripOffset = {})
        : CSwitchBase(viewSize, owner, controlTag, frames, frameHeight, positionCount, strip,
                      stripOffset, Direction::Horizontal) {}
};
