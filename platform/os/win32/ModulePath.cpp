// The loader's name for the DLL, from its own module handle.
#include "platform/os/ModulePath.h"

#include "platform/os/win32/ModuleHandle.h"

std::string moduleFileName() {
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(moduleHandle(), path, sizeof path);
    // 0 is a failure, and a full buffer a name cut short.
    if (length == 0 || length >= sizeof path) return {};
    return std::string(path, length);
}
