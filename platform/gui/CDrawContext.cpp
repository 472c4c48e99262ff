// Copying pictures into the window's pixels.
#include "platform/gui/CDrawContext.h"

namespace {
// The toolkit's transparent colour: pure white, whatever the alpha byte says.
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;
constexpr std::uint32_t kTransparentWhite = 0x00FFFFFFu;
}  // namespace

// A negative size counts as 0. The buffer is sized from pixelWidth and pixelHeight, so these must
// stay declared before it. The window starts as opaque black with the clip open to all of it.
CDrawContext::CDrawContext(CCoord width, CCoord height)
    : pixelWidth(width > 0 ? width : 0),
      pixelHeight(height > 0 ? height : 0),
      buffer(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight),
             0xFF000000u),
      clipRect{0, 0, pixelWidth, pixelHeight} {}

// copyPixels checks no single pixel against the buffer, so this cut is what keeps its writes
// inside. A clip wholly outside becomes empty and stops all drawing.
void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip.intersection({0, 0, pixelWidth, pixelHeight});
}

void CDrawContext::copyPixels(const std::uint32_t* source, CCoord sourceWidth, CCoord sourceHeight,
                              const CRect& dest, const CPoint& sourcePoint, bool skipWhite) {
    // Where the destination, the clip and the source picture all overlap.
    const CRect sourceArea{dest.left - sourcePoint.h, dest.top - sourcePoint.v,
                           dest.left - sourcePoint.h + sourceWidth,
                           dest.top - sourcePoint.v + sourceHeight};
    // sourceArea is where the whole picture would lie in the window: with dest.left 10, source
    // point 4 and width 20 it spans columns 6 to 26, so window column 10 shows picture column 4.
    // Parts of dest beyond the picture stay as they were.
    const CRect area = dest.intersection(clipRect).intersection(sourceArea);
    if (area.isEmpty()) return;
    for (CCoord y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* from =
            source +
            static_cast<std::size_t>(y - sourceArea.top) * static_cast<std::size_t>(sourceWidth) +
            (area.left - sourceArea.left);
        std::uint32_t* to = buffer.data() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                            area.left;
        for (CCoord x = area.left; x < area.right; ++x, ++from, ++to)
            if (!skipWhite || (*from & kColourMask) != kTransparentWhite) *to = *from;
    }
}
