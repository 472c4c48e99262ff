// The knob's geometry and its three ways of following the mouse.
#include "platform/gui/CKnob.h"

#include <cmath>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/VSTGUIEditorInterface.h"

namespace {
// Turns a value into a point on a circle, and mouse movement back into a value. Angles grow
// counter-clockwise while window rows grow downwards, so valueToPoint and angleOf both flip the
// vertical axis. A press opens the edit and stores the pointer, value, angle and knob mode that
// the following moves work from. Drawing ends in markDrawn, which stores the point and value that
// isDirty compares with.
constexpr float kTwoPi = 6.2831853f;
// A linear drag across this many pixels sweeps the whole range; with Shift ten times as many.
constexpr float kLinearDragPixels = 200.0f;
constexpr float kFineFactor = 10.0f;
}  // namespace

CKnob::CKnob(const CRect& viewSize, CControlListener* owner, long controlTag, CBitmap* bitmap,
             CBitmap* handleBitmap, const CPoint& backgroundOffset)
    : CControl(viewSize, owner, controlTag, bitmap),
      offset(backgroundOffset),
      handle(handleBitmap) {
    // The knob holds its own reference to the handle picture, given back in the destructor.
    if (handle) handle->remember();
}

CKnob::~CKnob() {
    if (handle) handle->forget();
}

// In a knob of 40 by 40 pixels, angle 0 gives the point (40, 20) and a quarter turn gives (20, 0).
// Adding 0.5 before floor rounds to the nearest pixel.
void CKnob::valueToPoint(CPoint& point) const {
    const float radius = static_cast<float>(size.width()) / 2.0f;
    const float centreX = static_cast<float>(size.width()) / 2.0f;
    const float centreY = static_cast<float>(size.height()) / 2.0f;
    const float alpha = startAngle + value * rangeAngle;
    point.h = static_cast<CCoord>(std::floor(centreX + std::cos(alpha) * radius + 0.5f));
    point.v = static_cast<CCoord>(std::floor(centreY - std::sin(alpha) * radius + 0.5f));
}

bool CKnob::isDirty() const {
    if (!dirty) {
        CPoint point;
        valueToPoint(point);
        // A value change too small to move the handle by a pixel costs no redraw; drawnValue stays
        // as it was, so small changes add up until the point moves.
        if (point == lastDrawnPoint) return false;
    }
    return CControl::isDirty();
}

void CKnob::markDrawn() {
    valueToPoint(lastDrawnPoint);
    setDirty(false);
}

void CKnob::draw(CDrawContext* context) {
    drawBackgroundAt(*context, offset);
    if (handle) {
        CPoint point;
        valueToPoint(point);
        // The point is relative to the knob, so the knob's corner is added, and half the picture
        // is taken off to centre the handle on it.
        const CCoord left = size.left + point.h - handle->getWidth() / 2;
        const CCoord top = size.top + point.v - handle->getHeight() / 2;
        handle->drawTransparent(*context,
                                {left, top, left + handle->getWidth(), top + handle->getHeight()});
    }
    markDrawn();
}

float CKnob::angleOf(const CPoint& where) const {
    const float dx = static_cast<float>(where.h - size.left) - static_cast<float>(size.width()) / 2;
    const float dy = static_cast<float>(size.height()) / 2 - static_cast<float>(where.v - size.top);
    return std::atan2(dy, dx);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The listener is asked first, so it can claim a Control click before that click restores the
    // default.
    if (modifierClickClaimed(buttons) || checkDefaultValue(buttons)) return kMouseEventHandled;
    beginDrag();
    dragStart = where;
    dragStartValue = value;
    dragStartAngle = angleOf(where);
    // Read once per press, so a drag keeps one mode to its end. Without an editor the knob is
    // linear.
    dragMode = frame && frame->getEditor() ? frame->getEditor()->getKnobMode() : kLinearMode;
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventNotHandled;
    const float previous = value;
    if (dragMode == kLinearMode) {
        // Right and up turn it up.
        const float pixels = static_cast<float>((where.h - dragStart.h) + (dragStart.v - where.v));
        const float span = (buttons & kShift) ? kLinearDragPixels * kFineFactor : kLinearDragPixels;
        // 50 pixels up add 0.25, or 0.025 with Shift. The sum starts from the value at the press,
        // so a pointer dragged past the end of the range must come back that far before the value
        // moves again.
        value = dragStartValue + pixels / span;
    } else if (rangeAngle != 0.0f) {
        const float angle = angleOf(where);
        if (dragMode == kRelativCircularMode) {
            float turned = angle - dragStartAngle;
            // atan2 jumps between pi and -pi on the left side. Going from 3.0 to -3.0 gives -6.0,
            // which a full turn corrects to about 0.28, the short way round.
            if (turned > kTwoPi / 2) turned -= kTwoPi;
            if (turned < -kTwoPi / 2) turned += kTwoPi;
            value = dragStartValue + turned / rangeAngle;
        } else {
            // The pointer's angle, measured along the range from its start.
            float along = (angle - startAngle) / rangeAngle;
            // A full turn in units of the range: for a range of three quarters of a turn it is
            // 1.33. Then 1.1 lies 0.1 past the end and 0.23 before the start, so it becomes 1,
            // while 1.2 becomes 0. The absolute value keeps the step positive for clockwise
            // ranges, so both loops end.
            const float fullTurn = kTwoPi / std::fabs(rangeAngle);
            while (along < 0.0f) along += fullTurn;
            while (along > fullTurn) along -= fullTurn;
            // Past the end of the range, the nearer end wins.
            if (along > 1.0f) along = along - 1.0f < fullTurn - along ? 1.0f : 0.0f;
            value = along;
        }
    }
    bounceValue();
    // Compared after clamping, so dragging on beyond an end stop sends no further calls.
    if (value != previous) notifyValueChanged();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const long&) {
    editOnce(wheelValue(distance));
    return true;
}
