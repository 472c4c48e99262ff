// A display connection of the plug-in's own, which nothing that befalls it can make end the
// host's process. Xlib's handlers of errors are the process's and so the host's: an error on
// this connection (a request on a window the host destroyed with its own) is dropped at the
// connection before it reaches them, and the server cutting the connection only marks it lost.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <memory>

class X11Connection {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return connection; }
    // Set once the server has cut the connection: nothing more comes on it, and Xlib sends
    // nothing more on it.
    bool lost() const { return cut.load(std::memory_order_relaxed); }

private:
    explicit X11Connection(Display* display) : connection(display) {}
    static int onLostConnection(Display* display);

    Display* connection;
    std::atomic<bool> cut{false};
};
