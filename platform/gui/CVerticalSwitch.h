// A switch whose positions run from top to bottom.
#pragma once

#include "platform/gui/CSwitchBase.h"

// Passes its arguments on to CSwitchBase unchanged and fixes the direction as vertical; it adds no
// state or behaviour, and the strip offset defaults to the origin.
class CVerticalSwitch : public CSwitchBase {
public:
    CVerticalSwitch(const CRect& viewSize, CControlListener* owner, long controlTag,
                    std::int32_t frames, CCoord frameHeight, std::int32_t positionCount,
                    CBitmap* strip, const CPoint& stripOffset = {})
        : CSwitchBase(viewSize, owner, controlTag, frames, frameHeight, positionCount, strip,
                      stripOffset, Direction::Vertical) {}
};
