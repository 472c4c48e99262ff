// Drawing order, redraws of what changed, and the routing of mouse events.
#include "platform/gui/CFrame.h"

#include "platform/gui/CBitmap.h"

// Keeps a window's views and pixels, repaints what changed and passes the mouse on. Each idle lets
// the window handle its events, then gathers the rectangles of dirty views and has redrawArea
// paint and present them one by one. A press chooses a view that stays in mouseView until the
// release, so a drag reaches it even outside its rectangle.
CFrame::CFrame(const CRect& frameSize, void* parent, VSTGUIEditorInterface* owner)
    : size(frameSize), editor(owner), context(frameSize.width(), frameSize.height()) {
    window = createPlatformWindow(parent, *this);
}

CFrame::~CFrame() {
    // The window goes first, while the views and the background that its events could reach still
    // exist.
    window.reset();
    for (CView* view : views) view->forget();
    if (background) background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
    // Taking the new reference before dropping the old one keeps the bitmap alive when the same
    // one is set again.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
}

void CFrame::addView(CView* view) {
    if (!view) return;
    // No remember here: the caller's reference becomes the frame's, and the destructor's forget
    // gives it back.
    views.push_back(view);
    view->attached(this);
    view->setDirty(true);
}

void CFrame::idle() {
    window->processEvents();
    if (!painted) {  // the first idle shows the whole window
        painted = true;
        drawAll();
        return;
    }
    // Decide first, draw after: drawing one area repaints the neighbours that reach into it.
    std::vector<CRect> areas;
    for (CView* view : views)
        if (view->isDirty() && !view->getViewSize().isEmpty())
            areas.push_back(view->getViewSize());
        else if (view->isDirty())
            view->setDirty(false);  // nothing of it shows
    // A neighbour painted only inside this clip clears its own mark all the same. Its rectangle is
    // already in the list, so the rest of it still gets painted.
    for (const CRect& area : areas) redrawArea(area);
}

void CFrame::drawAll() {
    redrawArea(size);
}

void CFrame::redrawArea(const CRect& area) {
    const CRect clipped = area.intersection(size);
    if (clipped.isEmpty()) return;
    paint(clipped);
    window->present(clipped);
}

void CFrame::paint(const CRect& area) {
    context.setClipRect(area);
    // Using the area's corner as the source point keeps the background fixed to the frame: window
    // pixel (30, 40) shows picture pixel (30, 40).
    if (background) background->draw(context, area, {area.left, area.top});
    for (CView* view : views)
        if (view->getViewSize().overlaps(area)) view->draw(&context);
    context.setClipRect(size);
}

CView* CFrame::viewAt(const CPoint& where) const {
    // Later views are painted over earlier ones, so the search runs backwards to find the one on
    // top.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->getMouseEnabled() && (*it)->getViewSize().pointInside(where)) return *it;
    return nullptr;
}

void CFrame::onMouseDown(CPoint where, long buttons) {
    mouseView = viewAt(where);
    // A view that declines the press gets neither the moves nor the release that follow.
    if (mouseView && mouseView->onMouseDown(where, buttons) != kMouseEventHandled)
        mouseView = nullptr;
}

void CFrame::onMouseMoved(CPoint where, long buttons) {
    if (mouseView) mouseView->onMouseMoved(where, buttons);
}

void CFrame::onMouseUp(CPoint where, long buttons) {
    if (!mouseView) return;
    CView* view = mouseView;
    // Cleared before the call, so the frame already counts the drag as over while the view handles
    // the release.
    mouseView = nullptr;
    view->onMouseUp(where, buttons);
}

void CFrame::onWheel(CPoint where, float distance, long buttons) {
    if (mouseView) return;  // not while a drag is going on
    if (CView* view = viewAt(where)) view->onWheel(where, distance, buttons);
}
