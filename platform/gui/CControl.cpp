// The value, the edit brackets and the listener calls every control shares.
#include "platform/gui/CControl.h"

#include <cmath>

#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/VSTGUIEditorInterface.h"

// Holds a control's value and wraps every user change shown here in begin and end calls to the
// frame's editor, with the listener told in between. A drag opens its edit in beginDrag and closes
// it in onMouseUp, while one-step changes are complete edits of their own. Without a frame, an
// editor or a listener the matching calls are skipped and the value still changes.
CControl::CControl(const CRect& viewSize, CControlListener* owner, long controlTag, CBitmap* bitmap)
    : CView(viewSize), listener(owner), tag(controlTag) {
    setBackground(bitmap);
}

// Drawing code calls this with false once the value is on screen, so a later change makes isDirty
// true without any mark.
void CControl::setDirty(bool state) {
    CView::setDirty(state);
    if (!state) drawnValue = value;
}

void CControl::bounceValue() {
    if (value > 1.0f) value = 1.0f;
    if (value < 0.0f) value = 0.0f;
}

void CControl::beginEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->beginEdit(static_cast<std::int32_t>(tag));
}

void CControl::endEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->endEdit(static_cast<std::int32_t>(tag));
}

void CControl::notifyValueChanged() {
    if (listener) listener->valueChanged(frame ? &frame->getDrawContext() : nullptr, this);
}

void CControl::beginDrag() {
    beginEdit();
    dragging = true;
}

CMouseEventResult CControl::onMouseUp(CPoint&, const long&) {
    // A release without a drag stops here, so no endEdit goes out without its beginEdit.
    if (!dragging) return kMouseEventNotHandled;
    dragging = false;
    endEdit();
    return kMouseEventHandled;
}

void CControl::editOnce(float next) {
    // Turning the wheel at the end of the range opens no empty edit.
    if (next == value) return;
    beginEdit();
    value = next;
    notifyValueChanged();
    endEdit();
}

bool CControl::modifierClickClaimed(long buttons) {
    if (!listener || !(buttons & (kShift | kControl | kAlt))) return false;
    return listener->controlModifierClicked(frame ? &frame->getDrawContext() : nullptr, this,
                                            buttons) != 0;
}

bool CControl::checkDefaultValue(long buttons) {
    // The match is exact: Shift held as well, or a second button, makes it an ordinary click.
    if (buttons != (kLButton | kControl)) return false;
    beginEdit();
    value = defaultValue;
    notifyValueChanged();
    endEdit();
    return true;
}

float CControl::wheelValue(float distance) const {
    // With a spacing of 0.25 the grid is 4, so one notch from 0.3 gives (round(1.2) + 1) / 4 =
    // 0.5. A spacing of zero or less falls back to 100 steps.
    const float grid = wheelInc > 0.0f ? std::round(1.0f / wheelInc) : 100.0f;
    // Division by the grid count, not multiplication by its spacing: k / n is exactly the value
    // a parameter of n steps stores for step k.
    float next = (std::round(value * grid) + distance) / grid;
    if (next > 1.0f) next = 1.0f;
    if (next < 0.0f) next = 0.0f;
    return next;
}
