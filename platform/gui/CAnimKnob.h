// A knob drawn as one frame of a vertical strip of pictures.
#pragma once

#include "platform/gui/CKnob.h"

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, std::int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = {});

    std::int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    // Shows the strip last frame first.
    void setInverseBitmap(bool state) { inverseBitmap = state; }

    // The value spread over the strip's frame steps, rounded to the nearest frame.
    void draw(CDrawContext* context) override;

protected:
    std::int32_t subPixmaps;
    CCoord heightOfOneImage;
    bool inverseBitmap = false;
};
