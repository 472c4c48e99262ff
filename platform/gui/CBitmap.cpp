// Bitmaps loaded from the module's resources.
#include "platform/gui/CBitmap.h"

#include <map>
#include <mutex>

#include "platform/os/Resources.h"

namespace {

// The pictures in use, by resource id; windows of several instances may open on several
// threads, hence the lock (never taken on the audio thread).
std::shared_ptr<const DecodedPicture> sharedPicture(int id) {
    static std::mutex lock;
    static std::map<int, std::weak_ptr<const DecodedPicture>> inUse;
    const std::lock_guard<std::mutex> guard(lock);
    std::weak_ptr<const DecodedPicture>& entry = inUse[id];
    if (std::shared_ptr<const DecodedPicture> picture = entry.lock()) return picture;
    auto decoded = std::make_shared<DecodedPicture>();
    const ResourceData resource = findResource("BITMAP", id);
    decodeDib(resource.data, resource.size, *decoded);  // empty when there is none
    entry = decoded;
    return decoded;
}

}  // namespace

CBitmap::CBitmap(int resourceId) : id(resourceId), picture(sharedPicture(resourceId)) {}

void CBitmap::draw(CDrawContext& context, const CRect& rect, const CPoint& offset) const {
    if (isLoaded()) context.copyPixels(pixels(), getWidth(), getHeight(), rect, offset, false);
}

void CBitmap::drawTransparent(CDrawContext& context, const CRect& rect,
                              const CPoint& offset) const {
    if (isLoaded()) context.copyPixels(pixels(), getWidth(), getHeight(), rect, offset, true);
}
