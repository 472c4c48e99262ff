// Message boxes of this thread read and closed as they come up, so no test waits for a user.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CaughtBox {
    std::string caption;
    std::string text;
};

// A CBT hook sees each dialog of the thread as it is activated.
class MessageBoxCatcher {
public:
    // One at a time per thread: the hook is on the calling thread only.
    MessageBoxCatcher();
    ~MessageBoxCatcher();

    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    bool hooked() const { return hook != nullptr; }
    // Every box closed so far, in the order they came.
    const std::vector<CaughtBox>& boxes() const { return caught; }
    // Boxes the hook missed and the fallback timer closed after a while; the test fails on any.
    int missed() const { return missedCount; }

private:
    static LRESULT CALLBACK onCbt(int code, WPARAM w, LPARAM l);
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK closeDialog(HWND window, LPARAM);
    static void close(HWND dialog);

    HHOOK hook = nullptr;
    UINT_PTR timer = 0;
    std::vector<CaughtBox> caught;
    int missedCount = 0;
};
