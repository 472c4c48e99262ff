// A switch of a few positions drawn as one frame of a strip: a click picks the position under
// the pointer, counted from the top (or the left), and a drag moves it on.
#pragma once

#include "platform/gui/CControl.h"

class CSwitchBase : public CControl {
public:
    enum class Direction { Horizontal, Vertical };

    CSwitchBase(const CRect& size, CControlListener* listener, long tag, std::int32_t subPixmaps,
                CCoord heightOfOneImage, std::int32_t positions, CBitmap* background,
                const CPoint& offset, Direction direction);

    std::int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    std::int32_t getMaxPositions() const { return positions; }
    // Position k of n has the value k / (n - 1); a value between shows the position below it,
    // the one the instrument plays.
    std::int32_t position() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;

private:
    void pick(const CPoint& where);
    float valueOf(std::int32_t k) const;

    std::int32_t subPixmaps;
    CCoord heightOfOneImage;
    std::int32_t positions;
    CPoint offset;
    Direction direction;
};
