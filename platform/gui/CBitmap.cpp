// Bitmaps loaded from the module's resources.
#include "platform/gui/CBitmap.h"

#include "platform/gui/DibDecoder.h"
#include "platform/os/Resources.h"

CBitmap::CBitmap(int resourceId) : id(resourceId) {
    const ResourceData resource = findResource("BITMAP", resourceId);
    DecodedPicture picture;
    if (!decodeDib(resource.data, resource.size, picture)) return;
    width = picture.width;
    height = picture.height;
    data = std::move(picture.pixels);
}

void CBitmap::draw(CDrawContext& context, const CRect& rect, const CPoint& offset) const {
    if (isLoaded()) context.copyPixels(data.data(), width, height, rect, offset, false);
}

void CBitmap::drawTransparent(CDrawContext& context, const CRect& rect,
                              const CPoint& offset) const {
    if (isLoaded()) context.copyPixels(data.data(), width, height, rect, offset, true);
}
