// The module this code was linked into, as Windows names it.
#pragma once

#include <windows.h>

// The DLL's own handle, kept from DllMain; in a program that links the engine directly, the
// program's.
HINSTANCE moduleHandle();
