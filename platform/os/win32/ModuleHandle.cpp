// DllMain keeps the handle the loader gives the DLL: its resources and its file name need it.
#include "platform/os/win32/ModuleHandle.h"

namespace {
HINSTANCE dllModule = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        dllModule = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HINSTANCE moduleHandle() { return dllModule ? dllModule : GetModuleHandleA(nullptr); }
