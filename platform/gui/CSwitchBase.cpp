// Positions, drawing and picking of the switches.
#include "platform/gui/CSwitchBase.h"

#include <cmath>

#include "platform/gui/CBitmap.h"

// Translates between a value, a position number, a frame of the strip and a place under the
// pointer. A press opens the edit and picks a position, and moves pick again until the release
// closes it. pick itself brackets nothing, so it must run inside such a drag, while the wheel
// makes a complete edit for each step.
CSwitchBase::CSwitchBase(const CRect& viewSize, CControlListener* owner, long controlTag,
                         std::int32_t frames, CCoord frameHeight, std::int32_t positionCount,
                         CBitmap* bitmap, const CPoint& backgroundOffset, Direction along)
    : CControl(viewSize, owner, controlTag, bitmap),
      subPixmaps(frames),
      heightOfOneImage(frameHeight),
      positions(positionCount),
      offset(backgroundOffset),
      direction(along) {}

std::int32_t CSwitchBase::position() const {
    if (positions <= 1) return 0;
    // With 4 positions a value of 0.5 scales to 1.5 and gives position 1. The limits are tested
    // while the number is still a float, since converting one too large for the integer is
    // undefined; the negated test also sends NaN to 0.
    const float scaled = std::trunc(value * static_cast<float>(positions - 1));
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= static_cast<float>(positions - 1)) return positions - 1;
    return static_cast<std::int32_t>(scaled);
}

float CSwitchBase::valueOf(std::int32_t k) const {
    // A single position has no spacing to divide by, so its value is 0.
    return positions > 1 ? static_cast<float>(k) / static_cast<float>(positions - 1) : 0.0f;
}

void CSwitchBase::draw(CDrawContext* context) {
    std::int32_t k = position();
    // With fewer frames than positions, the last frame stands for all the positions beyond it.
    if (k > subPixmaps - 1) k = subPixmaps > 0 ? subPixmaps - 1 : 0;
    // Frames lie one below another in either direction of the switch: with a height of 30, frame 2
    // starts 60 rows below the offset.
    drawBackgroundAt(*context, {offset.h, offset.v + k * heightOfOneImage});
    setDirty(false);
}

void CSwitchBase::pick(const CPoint& where) {
    if (positions < 1) return;
    const bool vertical = direction == Direction::Vertical;
    const CCoord along = vertical ? where.v - size.top : where.h - size.left;
    const CCoord length = vertical ? size.height() : size.width();
    if (length <= 0) return;
    std::int32_t k =
        static_cast<std::int32_t>(static_cast<std::int64_t>(along) * positions / length);
    // In a 60-pixel switch of 3 positions, pixel 25 gives 25 * 3 / 60 = 1. A drag may leave the
    // switch on either side, and then the nearest end position holds.
    if (k < 0) k = 0;
    if (k > positions - 1) k = positions - 1;
    const float next = valueOf(k);
    // The test is on values, not positions, so picking the position already shown still snaps a
    // value lying between two positions.
    if (next == value) return;
    value = next;
    notifyValueChanged();
}

CMouseEventResult CSwitchBase::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (modifierClickClaimed(buttons) || checkDefaultValue(buttons)) return kMouseEventHandled;
    beginDrag();
    pick(where);
    return kMouseEventHandled;
}

CMouseEventResult CSwitchBase::onMouseMoved(CPoint& where, const long& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventNotHandled;
    pick(where);
    return kMouseEventHandled;
}

bool CSwitchBase::onWheel(const CPoint&, const float& distance, const long&) {
    // The wheel moves the switch the way the pointer would: up (or right) the strip.
    const std::int32_t step = distance > 0 ? 1 : -1;
    // Positions count from the top, so wheel up lowers the number on a vertical switch. One event
    // moves one position, however large its distance.
    std::int32_t k = position() + (direction == Direction::Vertical ? -step : step);
    if (k < 0) k = 0;
    if (k > positions - 1) k = positions - 1;
    editOnce(valueOf(k));
    return true;
}
