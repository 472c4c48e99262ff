// Frame k of N shows the values k/N up to (k+1)/N.
#include "editor/CMyAnimKnob.h"

#include <cmath>

#include "platform/gui/CBitmap.h"

std::int32_t CMyAnimKnob::frameIndex() const {
    if (!(value >= 0.0f)) return 0;  // a negative value shows the first frame
    const auto k = static_cast<std::int32_t>(std::trunc(static_cast<float>(subPixmaps) * value));
    return k >= subPixmaps ? subPixmaps - 1 : k;
}

void CMyAnimKnob::draw(CDrawContext* context) {
    drawBackgroundAt(*context, {0, frameIndex() * heightOfOneImage});
    markDrawn();
}
