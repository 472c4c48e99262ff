// Drawing and toggling of on/off buttons.
#include "platform/gui/COnOffButton.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

COnOffButton::COnOffButton(const CRect& viewSize, CControlListener* owner, long controlTag,
                           CBitmap* bitmap, long buttonStyle)
    : CControl(viewSize, owner, controlTag, bitmap), style(buttonStyle) {}

void COnOffButton::draw(CDrawContext* context) {
    // On only at the top of the range, as the instrument reads a switch: trunc(value) != 0.
    drawBackgroundAt(*context, {0, value >= 1.0f ? size.height() : 0});
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (modifierClickClaimed(buttons) || checkDefaultValue(buttons)) return kMouseEventHandled;
    beginEdit();
    value = value >= 1.0f ? 0.0f : 1.0f;
    // The new state shows before the listener hears of it.
    if (frame) frame->redrawArea(size);
    notifyValueChanged();
    endEdit();
    return kMouseEventHandled;
}
