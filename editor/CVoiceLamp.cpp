// Drawing of the voice lamp from its strip.
#include "editor/CVoiceLamp.h"

CVoiceLamp::CVoiceLamp(const CRect& viewSize, CBitmap* strip) : CView(viewSize) {
    setBackground(strip);
    setTransparency(true);
    setMouseEnabled(false);
}

void CVoiceLamp::draw(CDrawContext* context) {
    // The state picks the frame by its distance down the strip: in a view 12 high, state 2 starts
    // at row 24.
    drawBackgroundAt(*context, {0, state * size.height()});
    setDirty(false);
}

void CVoiceLamp::setState(std::int32_t next) {
    if (next == state) return;
    state = next;
    setDirty(true);
}
