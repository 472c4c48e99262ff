// The frame in a Win32 child window of the host's window: our pixels put into it with
// SetDIBitsToDevice, the mouse captured for drags, and the messages turned into the frame's.
#pragma once

#include <windows.h>

#include "platform/gui/PlatformWindow.h"

class Win32Window : public PlatformWindow {
public:
    // Null when the parent is no window or ours cannot be made.
    static std::unique_ptr<Win32Window> create(HWND parent, CFrame& frame);
    ~Win32Window() override;

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void present(const CRect& area) override;
    // The host's message loop brings our messages to the window procedure.
    void processEvents() override {}

    HWND window() const { return hwnd; }

private:
    explicit Win32Window(CFrame& owner) : frame(owner) {}
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT onMessage(UINT message, WPARAM w, LPARAM l);
    void paint(HDC context, const CRect& area);

    CFrame& frame;
    HWND hwnd = nullptr;
    bool dragging = false;
    CPoint lastPoint;
};
