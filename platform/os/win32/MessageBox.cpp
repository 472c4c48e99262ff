// The system's modal message box, with no owner window.
#include "platform/os/MessageBox.h"

#include <windows.h>

void showMessageBox(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
}
