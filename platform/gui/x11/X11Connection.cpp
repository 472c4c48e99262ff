// Errors are kept off the process's handler by the connection's own table of error converters,
// which Xlib consults first and which stops an error when its converter says so: nothing of the
// process's changes, so the host's handler stays installed and a host thread using Xlib at the
// same moment is untouched.
//
// A lost connection has no such table: Xlib calls the process's handler, whose default ends the
// process. Ours is installed while any connection of ours is open; it marks ours lost and passes
// every other connection's loss to the handler that was installed before it. It is put back when
// our last connection closes, unless the host installed one of its own since, which stays. The
// list of our connections is locked, as the handler runs on whichever thread lost a connection.
#include "platform/gui/x11/X11Connection.h"

#include <mutex>
#include <vector>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace {

std::mutex registryLock;
std::vector<X11Connection*> openConnections;
XIOErrorHandler handlerBefore = nullptr;

Bool dropError(Display*, XErrorEvent*, xError*) { return False; }

// Xlib's default ends the process once the handler of a lost connection has returned.
void carryOn(Display*, void*) {}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    for (int code = 0; code < 256; ++code) XESetWireToError(display, code, dropError);
    XSetIOErrorExitHandler(display, carryOn, nullptr);
    std::unique_ptr<X11Connection> connection(new X11Connection(display));
    const std::lock_guard<std::mutex> hold(registryLock);
    if (openConnections.empty()) handlerBefore = XSetIOErrorHandler(onLostConnection);
    openConnections.push_back(connection.get());
    return connection;
}

X11Connection::~X11Connection() {
    XCloseDisplay(connection);  // a loss while it closes is still ours
    const std::lock_guard<std::mutex> hold(registryLock);
    std::erase(openConnections, this);
    if (!openConnections.empty()) return;
    const XIOErrorHandler current = XSetIOErrorHandler(handlerBefore);
    if (current != onLostConnection) XSetIOErrorHandler(current);
}

int X11Connection::onLostConnection(Display* display) {
    XIOErrorHandler before = nullptr;
    {
        const std::lock_guard<std::mutex> hold(registryLock);
        for (X11Connection* ours : openConnections)
            if (ours->connection == display) {
                ours->cut.store(true, std::memory_order_relaxed);
                return 0;
            }
        before = handlerBefore;
    }
    return before(display);
}
