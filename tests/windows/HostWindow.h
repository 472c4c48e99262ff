// A host's borderless top-level window at the screen's corner, for the editor to open into.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// No window manager runs under Xvfb, so window, client and screen coordinates are the same.
class HostWindow {
public:
    // A mouse or keyboard message as our message loop dispatched it.
    struct Input {
        HWND window;
        UINT message;
        WPARAM keys;  // a mouse message's buttons and modifiers (MK_*) in the low word
        POINT where;  // the cursor on the screen as the system queued the message
    };

    // Null with the reason in error when the window cannot be made.
    static std::unique_ptr<HostWindow> create(int width, int height, std::string& error);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND window() const { return hwnd; }
    // The first child window, the plug-in's editor once it is open; null before.
    HWND child() const;
    // Dispatches every message waiting for this thread's windows.
    void processMessages();
    // The mouse and keyboard messages dispatched so far, oldest first: what tells that a window of
    // ours has taken an input.
    const std::vector<Input>& inputs() const { return taken; }
    // What the screen shows of our client area, as 0xRRGGBB, top row first; empty when the
    // screen cannot be read.
    std::vector<std::uint32_t> screen() const;

private:
    HostWindow(HWND window, int clientWidth, int clientHeight)
        : hwnd(window), width(clientWidth), height(clientHeight) {}
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND hwnd;
    int width;
    int height;
    std::vector<Input> taken;
};
