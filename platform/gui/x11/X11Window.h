// The frame in an X11 child window of the host's window, on a display connection of its own
// whose events are read when the host idles the editor, on its user-interface thread.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/gui/PlatformWindow.h"

class X11Window : public PlatformWindow {
public:
    // Null when the display cannot be opened or the parent is no window on it.
    static std::unique_ptr<X11Window> create(Window parent, CFrame& frame);
    ~X11Window() override;

    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    void present(const CRect& area) override;
    void processEvents() override;

    Window window() const { return child; }
    // The display connection's socket: readable when events wait, for a host's loop to watch.
    int connectionFd() const { return ConnectionNumber(display); }

private:
    X11Window(Display* connection, CFrame& owner);
    bool open(Window parent);
    void putPixels(const CRect& area);
    void handle(const XEvent& event);

    Display* display;
    CFrame& frame;
    Window child = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    // Set when the visual does not take our 0xAARRGGBB pixels as they are: each pixel is then
    // put one by one from the visual's colour masks.
    bool convertPixels = false;
};
