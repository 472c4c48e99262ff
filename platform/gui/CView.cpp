// Views and the pictures they hold.
#include "platform/gui/CView.h"

#include "platform/gui/CBitmap.h"

// Keeps one counted reference to the background picture and draws from it, with or without
// transparency.
CView::CView(const CRect& viewSize) : size(viewSize) {}

CView::~CView() {
    if (background) background->forget();
}

void CView::drawBackgroundAt(CDrawContext& context, const CPoint& source) const {
    if (!background) return;
    if (transparent)
        background->drawTransparent(context, size, source);
    else
        background->draw(context, size, source);
}

void CView::setBackground(CBitmap* bitmap) {
    // Taking the new reference first keeps the picture alive when the same bitmap is set again.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
}
