// A button that toggles between off (0) and on (1); its picture holds the off image above the
// on image.
#pragma once

#include "platform/gui/CControl.h"

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                 long style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

private:
    long style;
};
