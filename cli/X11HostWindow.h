// A top-level X11 window of our host, on a display connection of its own, to hold a plug-in's
// editor: the user closing it, and its pixels read back as the screen shows them.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class X11HostWindow {
public:
    // Mapped, asking for the top-left corner of the screen (where it stands without a window
    // manager). Null with a reason in error when there is no X display or no such window.
    static std::unique_ptr<X11HostWindow> create(int width, int height, const std::string& title,
                                                 std::string& error);
    ~X11HostWindow();

    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    Window window() const { return id; }
    // The window as a plug-in's effEditOpen takes it.
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
    int width() const { return size[0]; }
    int height() const { return size[1]; }

    // A UTF-8 title.
    void setTitle(const std::string& title);

    // Reads the pending events without waiting; false once the user has closed the window.
    bool processEvents();
    bool closed() const { return userClosed; }
    // Processes events until the server has mapped the window or limit has passed.
    bool waitUntilMapped(std::chrono::milliseconds limit);

    // What the screen shows of the window, the child windows inside it included, as
    // 0xFFRRGGBB, top row first; empty while it is not shown.
    std::vector<std::uint32_t> pixels();

private:
    X11HostWindow(Display* connection, int width, int height);
    bool make(const std::string& title, std::string& error);
    void handle(const XEvent& event);

    Display* display;
    int size[2];
    Window id = 0;
    Atom protocols = None;
    Atom deleteWindow = None;
    bool mapped = false;
    bool userClosed = false;
};
