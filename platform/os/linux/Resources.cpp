// On Linux the resources are linked into the binary as byte arrays (see resources/embed.cmake).
#include "platform/os/Resources.h"

#include <cstring>

#include "platform/os/linux/EmbeddedResource.h"

ResourceData findResource(const char* type, int id) {
    for (int i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& r = kEmbeddedResources[i];
        if (r.id == id && std::strcmp(r.type, type) == 0) return {r.data, r.size};
    }
    return {};
}
