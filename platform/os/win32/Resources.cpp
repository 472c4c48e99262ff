// The module's resource section: bitmaps as RT_BITMAP (the picture without its file header),
// anything else under its own type name, such as the factory bank's "FXB".
#include "platform/os/Resources.h"

#include <cstring>

#include "platform/os/win32/ModuleHandle.h"

ResourceData findResource(const char* type, int id) {
    const HINSTANCE module = moduleHandle();
    const char* resourceType = std::strcmp(type, "BITMAP") == 0 ? RT_BITMAP : type;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), resourceType);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const unsigned char*>(data), SizeofResource(module, found)};
}
