// Points and rectangles in window pixels, left/top inclusive and right/bottom exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

using CCoord = std::int32_t;

struct CPoint {
    CCoord h = 0;
    CCoord v = 0;

    bool operator==(const CPoint&) const = default;
};

// The default rectangle is all zeros and counts as empty. With the right and bottom edges
// exclusive, 0 to 10 covers pixels 0 to 9 and has width 10.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    // Rectangles that only share an edge, such as 0 to 10 and 10 to 20, do not overlap.
    bool overlaps(const CRect& r) const {
        return !isEmpty() && !r.isEmpty() && left < r.right && r.left < right && top < r.bottom &&
               r.top < bottom;
    }
    CRect intersection(const CRect& r) const {
        CRect i{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                std::min(bottom, r.bottom)};
        // Disjoint rectangles would give crossed edges and a negative width; the zero rectangle is
        // returned instead.
        return i.isEmpty() ? CRect{} : i;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    CRect united(const CRect& r) const {
        // Without these two checks an all-zero rectangle would stretch the result to the window's
        // origin.
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                std::max(bottom, r.bottom)};
    }

    bool operator==(const CRect&) const = default;
};
