// The slider's handle position, drawing and dragging.
#include "platform/gui/CVerticalSlider.h"

#include <cmath>

#include "platform/gui/CBitmap.h"

// Places a handle along a vertical track according to the value, and turns pointer rows back into
// values. handleRect and followPointer are inverses of each other and must change together. A
// press opens the edit and stores in grabRow how far below the handle's top the pointer holds it,
// which each later move subtracts. The highest and lowest rows are frame rows, not counted from
// the slider's own top.
CVerticalSlider::CVerticalSlider(const CRect& viewSize, CControlListener* owner, long controlTag,
                                 CCoord highestRow, CCoord lowestRow, CBitmap* handleBitmap,
                                 CBitmap* bitmap, const CPoint& backgroundOffset, long sliderStyle)
    : CControl(viewSize, owner, controlTag, bitmap),
      minPos(highestRow),
      travel(lowestRow - highestRow),
      handle(handleBitmap),
      offset(backgroundOffset),
      style(sliderStyle) {
    if (handle) handle->remember();
}

CVerticalSlider::~CVerticalSlider() {
    if (handle) handle->forget();
}

CRect CVerticalSlider::handleRect() const {
    // With kBottom the value 1 is at the top. For rows 100 to 180, a travel of 80, the value 0.25
    // then puts the handle's top at 100 + 0.75 * 80 = 160, before offsetHandle.
    const float fromTop = (style & kBottom) ? 1.0f - value : value;
    const CCoord top =
        minPos + offsetHandle.v + static_cast<CCoord>(fromTop * static_cast<float>(travel));
    const CCoord left = size.left + offsetHandle.h;
    const CCoord width = handle ? handle->getWidth() : 0;
    const CCoord height = handle ? handle->getHeight() : 0;
    return {left, top, left + width, top + height};
}

void CVerticalSlider::draw(CDrawContext* context) {
    if (background) background->draw(*context, size, offset);
    if (handle) {
        const CRect place = handleRect();
        // The handle is cut to the slider's rectangle. The source point moves by the amount cut
        // off, so a handle standing 5 rows above the top is drawn from its row 5 instead of being
        // shifted down.
        handle->drawTransparent(
            *context, place.intersection(size),
            {place.intersection(size).left - place.left, place.intersection(size).top - place.top});
    }
    setDirty(false);
}

void CVerticalSlider::followPointer(CCoord pointerRow) {
    const float previous = value;
    // With rows from 100, a travel of 80 and grabRow 5, pointer row 125 gives 20 / 80 = 0.25 from
    // the top, which is the value 0.75 with kBottom. A track without length counts as 0 and avoids
    // the division.
    const float fromTop = travel > 0
                              ? static_cast<float>(pointerRow - grabRow - minPos - offsetHandle.v) /
                                    static_cast<float>(travel)
                              : 0.0f;
    value = (style & kBottom) ? 1.0f - fromTop : fromTop;
    // The pointer may run past either end of the track; clamping first means that notifies nobody
    // once the end value is reached.
    bounceValue();
    if (value != previous) notifyValueChanged();
}

CMouseEventResult CVerticalSlider::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (modifierClickClaimed(buttons) || checkDefaultValue(buttons)) return kMouseEventHandled;
    beginDrag();
    // Taken before followPointer changes the value, since the grab is measured against the handle
    // as it stands at the press.
    const CRect place = handleRect();
    // Grabbed by the handle, it keeps its place under the pointer; clicked beside it, it jumps
    // there with its middle under the pointer.
    grabRow =
        where.v >= place.top && where.v < place.bottom ? where.v - place.top : place.height() / 2;
    // The press already sets the value, so a click beside the handle moves it without any drag.
    followPointer(where.v);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSlider::onMouseMoved(CPoint& where, const long& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventNotHandled;
    followPointer(where.v);
    return kMouseEventHandled;
}

bool CVerticalSlider::onWheel(const CPoint&, const float& distance, const long&) {
    // Without kBottom the value grows downwards, so the distance is negated to make the handle
    // still go up with the wheel.
    editOnce(wheelValue((style & kBottom) ? distance : -distance));
    return true;
}
