// The frame-strip knob.
#include "platform/gui/CAnimKnob.h"

// Draws the knob by turning its value into a frame index and moving the background offset down the
// strip by that many frame heights.
CAnimKnob::CAnimKnob(const CRect& viewSize, CControlListener* owner, long controlTag,
                     std::int32_t frames, CCoord frameHeight, CBitmap* bitmap,
                     const CPoint& backgroundOffset)
    : CKnob(viewSize, owner, controlTag, bitmap, nullptr, backgroundOffset),
      subPixmaps(frames),
      heightOfOneImage(frameHeight) {}

void CAnimKnob::draw(CDrawContext* context) {
    std::int32_t k = 0;
    if (subPixmaps > 1) {
        // With 5 frames, 0.6 gives 2.4 + 0.5 = 2.9, truncated to frame 2.
        k = static_cast<std::int32_t>(value * static_cast<float>(subPixmaps - 1) + 0.5f);
        if (k < 0) k = 0;
        if (k > subPixmaps - 1) k = subPixmaps - 1;
        // Mirrored after the clamp, so the index stays within the strip.
        if (inverseBitmap) k = subPixmaps - 1 - k;
    }
    drawBackgroundAt(*context, {offset.h, offset.v + k * heightOfOneImage});
    markDrawn();
}
