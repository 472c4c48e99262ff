// The host's top-level X11 window: made, titled, watched for the user closing it, read back.
#include "cli/X11HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstddef>

namespace {

// Xlib's default handler ends the process on any error; a window another client destroyed
// must only make the call that touched it fail.
int trappedError = 0;

// Xlib ignores the return value. A later error overwrites an earlier one, which is enough because
// failed() only asks whether there was one.
int recordError(Display*, XErrorEvent* event) {
    trappedError = event->error_code;
    return 0;
}

// Catches the X errors of the requests made while it lives. Errors arrive asynchronously, so each
// XSync waits until the server has answered everything sent so far. The handler and trappedError
// are shared by the whole process: a trap opened inside another would reset what the outer one had
// recorded, so keep them one after the other.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* connection) : display(connection) {
        // Errors of earlier requests must reach the handler that was in place for them, before
        // ours takes over.
        XSync(display, False);
        trappedError = 0;
        previous = XSetErrorHandler(recordError);
    }
    ~ErrorTrap() {
        // Requests still in the buffer, such as the destructor's XDestroyWindow, must fail while
        // recordError is installed; restored first, the default handler would end the process.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed() {
        XSync(display, False);
        return trappedError != 0;
    }

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};

// WM_NAME is Latin-1 text: a dash stands in for the dashes it lacks, '?' for anything else.
std::string latin1Of(const std::string& utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length, and the mask below keeps its
        // payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. "é" is C3 A9: 3 << 6 | 0x29
        // gives 0xE9, kept as one Latin-1 byte. An em dash, E2 80 94, gives 0x2014 and becomes
        // '-'.
        const int length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        unsigned long code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The size check stops at the end of a title cut inside a character; i then moves past the
        // end and the outer loop finishes.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) &
                                0x3F);
        i += static_cast<std::size_t>(length);
        if (code < 0x100)
            text += static_cast<char>(code);
        else
            text += code >= 0x2010 && code <= 0x2015 ? '-' : '?';
    }
    return text;
}

// A pixel's channel under a colour mask, scaled to 8 bits.
std::uint32_t channelOf(unsigned long pixel, unsigned long mask) {
    // Without a set bit the search for the lowest one below would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const unsigned long top = mask >> shift;
    // Scaling by the mask's own maximum makes a full channel 255 at any depth. For a green mask of
    // 0x07E0, shift is 5 and top 63, so a value of 32 becomes 32 * 255 / 63 = 129.
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

std::unique_ptr<X11HostWindow> X11HostWindow::create(int width, int height,
                                                     const std::string& title,
                                                     std::string& error) {
    // Checked before the sizes are cast to unsigned, where a negative one would turn into a huge
    // width.
    if (width <= 0 || height <= 0) {
        error = "cannot make a window of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels";
        return nullptr;
    }
    Display* connection = XOpenDisplay(nullptr);
    if (!connection) {
        const std::string name = XDisplayName(nullptr);
        error = name.empty() ? "cannot open the X display: DISPLAY is not set"
                             : "cannot open the X display \"" + name + '"';
        return nullptr;
    }
    // From here the object owns the connection: when make() fails, its destructor closes the
    // display, and an id of 0 keeps it from destroying a window that was never made.
    std::unique_ptr<X11HostWindow> window(new X11HostWindow(connection, width, height));
    if (!window->make(title, error)) return nullptr;
    return window;
}

X11HostWindow::X11HostWindow(Display* connection, int width, int height)
    : display(connection), size{width, height} {}

bool X11HostWindow::make(const std::string& title, std::string& error) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // StructureNotifyMask brings the MapNotify, UnmapNotify and DestroyNotify that handle() relies
    // on. The close request is a ClientMessage sent to this window and needs no mask.
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    {
        ErrorTrap trap(display);
        id = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                           static_cast<unsigned>(size[0]), static_cast<unsigned>(size[1]), 0,
                           CopyFromParent, InputOutput, CopyFromParent,
                           CWBackPixel | CWEventMask, &attributes);
        // XCreateWindow returns an id picked on the client's side even when the server refuses the
        // window, so only the trap can tell.
        if (trap.failed()) id = 0;
    }
    if (!id) {
        error = "cannot make a window of " + std::to_string(size[0]) + " x " +
                std::to_string(size[1]) + " pixels on the X display";
        return false;
    }

    // The editor has one size: a window manager must neither resize nor move it.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = hints->y = 0;
        hints->min_width = hints->max_width = size[0];
        hints->min_height = hints->max_height = size[1];
        // Hints, class and protocols are set before the window is mapped, since a window manager
        // reads them when it takes the window over.
        XSetWMNormalHints(display, id, hints);
        XFree(hints);
    }
    XClassHint classHint{const_cast<char*>("marlune"), const_cast<char*>("Marlune")};
    XSetClassHint(display, id, &classHint);
    // Closing the window asks us first, instead of cutting our connection.
    protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, id, &deleteWindow, 1);
    setTitle(title);

    // This only asks for the mapping; mapped turns true when handle() sees the MapNotify, which is
    // what waitUntilMapped() waits for.
    XMapWindow(display, id);
    XFlush(display);
    return true;
}

X11HostWindow::~X11HostWindow() {
    // Zero when the window was never made or handle() saw it destroyed; the connection still has
    // to be closed.
    if (id) {
        ErrorTrap trap(display);  // another client may have destroyed it
        XDestroyWindow(display, id);
    }
    XCloseDisplay(display);
}

void X11HostWindow::setTitle(const std::string& title) {
    const std::string latin1 = latin1Of(title);
    XStoreName(display, id, latin1.c_str());
    XSetIconName(display, id, latin1.c_str());
    // Window managers of this century show the UTF-8 one.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(display, id, XInternAtom(display, property, False), utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    XFlush(display);
}

bool X11HostWindow::processEvents() {
    // XPending also flushes our requests and reads what has arrived; XNextEvent would block on an
    // empty queue.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    return !userClosed;
}

void X11HostWindow::handle(const XEvent& event) {
    // Once a DestroyNotify has set id to 0, later events about the old window stop here too.
    if (event.xany.window != id) return;
    switch (event.type) {
    case MapNotify: mapped = true; break;
    case UnmapNotify: mapped = false; break;
    case DestroyNotify:
        // Gone without asking, as `xdotool windowclose` does it: nothing of it is left to free.
        mapped = false;
        userClosed = true;
        id = 0;
        break;
    case ClientMessage:
        // Format 32 means the data is held as longs, the first naming the protocol. The request
        // only sets the flag: the window stays until this object is destroyed.
        if (event.xclient.message_type == protocols && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
            userClosed = true;
        break;
    default: break;
    }
}

bool X11HostWindow::waitUntilMapped(std::chrono::milliseconds limit) {
    // One fixed deadline, so that a stream of unrelated events cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Must come before poll(): Xlib may already have read the MapNotify into its own queue,
        // where the socket no longer shows it.
        processEvents();
        if (mapped) return true;
        if (!id) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // The result does not matter: after data, a timeout or an interrupting signal, the loop
        // looks at the state and the time left again.
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

std::vector<std::uint32_t> X11HostWindow::pixels() {
    // mapped is only as recent as the last processEvents(), so the request below can still fail
    // and is trapped.
    if (!id || !mapped) return {};
    XImage* image = nullptr;
    {
        // Fails while the window is not viewable or reaches past the screen.
        ErrorTrap trap(display);
        image = XGetImage(display, id, 0, 0, static_cast<unsigned>(size[0]),
                          static_cast<unsigned>(size[1]), AllPlanes, ZPixmap);
        if (trap.failed() && image) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (!image) return {};
    std::vector<std::uint32_t> result;
    result.reserve(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The channels are placed by the image's own masks, so the result has the same layout
            // whatever the screen's visual; alpha is set to opaque.
            result.push_back(0xFF000000u | channelOf(pixel, image->red_mask) << 16 |
                             channelOf(pixel, image->green_mask) << 8 |
                             channelOf(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return result;
}
