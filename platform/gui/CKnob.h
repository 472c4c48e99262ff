// A rotary control: the value is an angle from the start angle over the angle range, and a
// drag turns it, following the mouse as the editor's knob mode says.
#pragma once

#include "platform/gui/CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = {});
    ~CKnob() override;

    // Angles in radians, counter-clockwise from the right-hand horizontal.
    void setStartAngle(float angle) { startAngle = angle; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float angle) { rangeAngle = angle; }
    float getRangeAngle() const { return rangeAngle; }

    // The point of the value on the circle of half the knob's width around its centre, in knob
    // pixels, rounded to whole pixels.
    void valueToPoint(CPoint& point) const;
    // Unless marked, a knob redraws only when its handle point moved as well as its value.
    bool isDirty() const override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;

protected:
    // Records the value and handle point as drawn.
    void markDrawn();

    CPoint offset;
    CPoint lastDrawnPoint{-1, -1};

private:
    float angleOf(const CPoint& where) const;

    CBitmap* handle;
    float startAngle = 0;
    float rangeAngle = 0;
    CPoint dragStart;
    float dragStartValue = 0;
    float dragStartAngle = 0;
    std::int32_t dragMode = 0;
};
