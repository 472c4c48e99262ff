// Something drawn in the window at a fixed rectangle, with its background picture.
#pragma once

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CRect.h"
#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/MouseButtons.h"

class CBitmap;
class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);

    virtual void draw(CDrawContext* context) = 0;
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }

    virtual CMouseEventResult onMouseDown(CPoint&, const long&) { return kMouseEventNotHandled; }
    virtual CMouseEventResult onMouseUp(CPoint&, const long&) { return kMouseEventNotHandled; }
    virtual CMouseEventResult onMouseMoved(CPoint&, const long&) { return kMouseEventNotHandled; }
    virtual bool onWheel(const CPoint&, const float&, const long&) { return false; }

    const CRect& getViewSize() const { return size; }
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    // The view holds its own reference to the picture.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    void attached(CFrame* parent) { frame = parent; }
    // Draws the view's rectangle from its background picture at the source point, leaving out
    // the picture's white when transparency is on.
    void drawBackgroundAt(CDrawContext& context, const CPoint& source) const;
    CFrame* getFrame() const { return frame; }

protected:
    ~CView() override;

    CRect size;
    CFrame* frame = nullptr;
    CBitmap* background = nullptr;
    bool dirty = false;
    bool transparent = false;
    bool mouseEnabled = true;
};
