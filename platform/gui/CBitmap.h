// A picture from the module's bitmap resources, by numeric id, held as 32-bit pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/DibDecoder.h"

class CBitmap : public CReferenceCounter {
public:
    // Without such a resource, or with one that is no 24- or 32-bit picture, the bitmap is
    // empty: 0 by 0 pixels, and drawing it draws nothing.
    explicit CBitmap(int resourceId);

    CCoord getWidth() const { return picture->width; }
    CCoord getHeight() const { return picture->height; }
    bool isLoaded() const { return picture->width > 0; }
    int getResourceId() const { return id; }
    const std::uint32_t* pixels() const { return picture->pixels.data(); }

    // Fills rect with the picture, starting at the picture's point offset.
    void draw(CDrawContext& context, const CRect& rect, const CPoint& offset = {}) const;
    // The same, leaving the window as it is under the picture's pure white pixels.
    void drawTransparent(CDrawContext& context, const CRect& rect, const CPoint& offset = {}) const;

private:
    ~CBitmap() override = default;

    int id;
    // Decoded once while any bitmap of the id exists: the forty knobs of a window share one.
    std::shared_ptr<const DecodedPicture> picture;
};
