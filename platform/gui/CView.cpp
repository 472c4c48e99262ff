// Views and the pictures they hold.
#include "platform/gui/CView.h"

#include "platform/gui/CBitmap.h"

CView::CView(const CRect& viewSize) : size(viewSize) {}

CView::~CView() {
    if (background) background->forget();
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
}
