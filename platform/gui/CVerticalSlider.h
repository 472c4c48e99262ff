// A slider whose handle moves up and down over a piece of its background picture.
#pragma once

#include "platform/gui/CControl.h"

// Slider styles: where the value 0 lies.
enum SliderStyle : long { kTop = 1 << 5, kBottom = 1 << 6 };

class CVerticalSlider : public CControl {
public:
    // minPos and maxPos are the highest and lowest window row of the handle's top edge;
    // offset is the point of the background picture shown at the slider's top left.
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, CCoord minPos,
                    CCoord maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                    long style = kBottom);
    ~CVerticalSlider() override;

    // Where the handle's picture sits relative to its place on the travel.
    void setOffsetHandle(const CPoint& handleOffset) { offsetHandle = handleOffset; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;

    CRect handleRect() const;

private:
    void followPointer(CCoord pointerRow);

    CCoord minPos;
    CCoord travel;
    CBitmap* handle;
    CPoint offset;
    CPoint offsetHandle;
    long style;
    CCoord grabRow = 0;  // pointer row less handle top while dragging
};
