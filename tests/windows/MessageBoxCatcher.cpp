// A box is closed by posting its OK button's command, which ends MessageBoxA as a click would.
#include "tests/windows/MessageBoxCatcher.h"

#include <cstring>

namespace {

MessageBoxCatcher* current = nullptr;  // the thread's catcher, for the static callbacks
constexpr UINT kFallbackMilliseconds = 3000;

std::string windowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool isDialog(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

// The box's text is its static control that has text: the icon's has none.
BOOL CALLBACK findStaticText(HWND child, LPARAM found) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, "Static") != 0) return TRUE;
    std::string text = windowText(child);
    if (text.empty()) return TRUE;
    *reinterpret_cast<std::string*>(found) = std::move(text);
    return FALSE;
}

}  // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    current = this;
    hook = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
    // A box the hook does not see would otherwise wait for a user for ever.
    timer = SetTimer(nullptr, 0, kFallbackMilliseconds, onTimer);
}

MessageBoxCatcher::~MessageBoxCatcher() {
    if (timer) KillTimer(nullptr, timer);
    if (hook) UnhookWindowsHookEx(hook);
    current = nullptr;
}

void MessageBoxCatcher::close(HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

LRESULT CALLBACK MessageBoxCatcher::onCbt(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current) {
        const HWND window = reinterpret_cast<HWND>(w);
        if (isDialog(window)) {
            CaughtBox box{windowText(window), {}};
            EnumChildWindows(window, findStaticText, reinterpret_cast<LPARAM>(&box.text));
            current->caught.push_back(std::move(box));
            close(window);
        }
    }
    return CallNextHookEx(nullptr, code, w, l);
}

BOOL CALLBACK MessageBoxCatcher::closeDialog(HWND window, LPARAM) {
    if (isDialog(window) && IsWindowVisible(window)) {
        ++current->missedCount;
        close(window);
    }
    return TRUE;
}

void CALLBACK MessageBoxCatcher::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (current) EnumThreadWindows(GetCurrentThreadId(), closeDialog, 0);
}
