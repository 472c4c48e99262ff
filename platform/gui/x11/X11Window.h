// The frame in an X11 child window of the host's window, on a display connection of its own
// whose events are read when the host idles the editor, on its user-interface thread. Once the
// window is gone (the host destroyed its own, and ours with it) or the connection is lost, the
// frame goes on drawing in memory only.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/gui/PlatformWindow.h"
#include "platform/gui/x11/X11Connection.h"

class X11Window : public PlatformWindow {
public:
    // Null when the display cannot be opened or the parent is no window on it.
    static std::unique_ptr<X11Window> create(Window parent, CFrame& frame);
    ~X11Window() override;

    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    void present(const CRect& area) override;
    void processEvents() override;

    // 0 once the window is gone.
    Window window() const { return child; }
    // The display connection's socket: readable when events wait, for a host's loop to watch;
    // -1 once the connection is lost, when nothing more will come on it.
    int connectionFd() const { return link->lost() ? -1 : ConnectionNumber(display); }

private:
    X11Window(std::unique_ptr<X11Connection> connection, CFrame& owner);
    bool open(Window parent);
    bool shown() const { return child && !link->lost(); }
    void putPixels(const CRect& area);
    void handle(const XEvent& event);

    std::unique_ptr<X11Connection> link;
    Display* display;
    CFrame& frame;
    Window child = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    // Set when the visual does not take our 0xAARRGGBB pixels as they are: each pixel is then
    // put one by one from the visual's colour masks.
    bool convertPixels = false;
};
