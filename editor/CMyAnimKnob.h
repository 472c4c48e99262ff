// The instrument's knob: N frames share the range 0..1 in N equal parts, the last frame at 1.0,
// and the strip is never shown upside down.
#pragma once

#include "platform/gui/CAnimKnob.h"

class CMyAnimKnob : public CAnimKnob {
public:
    CMyAnimKnob(const CRect& viewSize, CControlListener* owner, long controlTag,
                std::int32_t frames, CCoord frameHeight, CBitmap* strip, const CPoint& stripOffset)
        : CAnimKnob(viewSize, owner, controlTag, frames, frameHeight, strip, stripOffset) {}
    ~CMyAnimKnob() override = default;

    void draw(CDrawContext* context) override;
    // The frame draw shows for the current value.
    std::int32_t frameIndex() const;
};
