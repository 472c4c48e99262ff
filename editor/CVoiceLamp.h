// The voice lamp on the panel: one frame of a strip of pictures per state, drawn over the panel
// with white left out. It takes no mouse and redraws only when its state changes.
#pragma once

#include <cstdint>

#include "platform/gui/CView.h"

class CVoiceLamp : public CView {
public:
    // The strip holds one frame of the view's size per state, the first state at the top.
    CVoiceLamp(const CRect& size, CBitmap* strip);

    void draw(CDrawContext* context) override;
    // Marks the view for the next idle only when the state is new.
    void setState(std::int32_t state);
    std::int32_t getState() const { return state; }

private:
    std::int32_t state = 0;
};
