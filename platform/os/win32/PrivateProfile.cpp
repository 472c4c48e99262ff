// The settings file through the system's own private-profile functions.
#include "platform/os/PrivateProfile.h"

#include <windows.h>

// Leaves parsing and rewriting of the settings file to the Windows profile functions.
int getPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path) {
    // Windows takes a null key or value as an order to delete, so nulls stop here.
    if (!section || !key || !value || !path || !*path) return false;
    return WritePrivateProfileStringA(section, key, value, path) != 0;
}
