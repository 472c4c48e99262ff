// A window's pixels in memory, 32 bits each as 0xAARRGGBB, with the clip rectangle that
// drawing keeps to.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/CRect.h"

class CDrawContext {
public:
    CDrawContext(CCoord width, CCoord height);

    CCoord width() const { return pixelWidth; }
    CCoord height() const { return pixelHeight; }
    std::uint32_t* pixels() { return buffer.data(); }
    const std::uint32_t* pixels() const { return buffer.data(); }
    std::uint32_t pixel(CCoord x, CCoord y) const {
        return buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                      static_cast<std::size_t>(x)];
    }

    // Drawing stays inside this rectangle (and inside the pixels).
    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clipRect; }

    // Copies the rows of a source picture into dest, starting at the source point; with
    // skipWhite, pure white source pixels leave the window's pixels as they are.
    void copyPixels(const std::uint32_t* source, CCoord sourceWidth, CCoord sourceHeight,
                    const CRect& dest, const CPoint& sourcePoint, bool skipWhite);

private:
    CCoord pixelWidth;
    CCoord pixelHeight;
    std::vector<std::uint32_t> buffer;
    CRect clipRect;
};
