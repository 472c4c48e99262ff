// The editor's X11 child window, watched on a display connection of our own: the editor reads
// its events on its own connection, which the engine's binary interface does not reach, so ours
// asks for the same window's pointer motion, releases, crossings and exposures (a press can be
// selected by one client only; the timer catches it). Our connection's socket is the descriptor.
#include <X11/Xlib.h>

#include "formats/clap/EditorWindowWatch.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/x11/X11Window.h"

namespace {

// Errors on our connection (a window the host destroyed) must not end the host's process, as
// Xlib's default handler would.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

class X11EditorWatch : public EditorWindowWatch {
public:
    X11EditorWatch(Display* connection, Window editorWindow)
        : display(connection), window(editorWindow) {}
    ~X11EditorWatch() override { XCloseDisplay(display); }

    X11EditorWatch(const X11EditorWatch&) = delete;
    X11EditorWatch& operator=(const X11EditorWatch&) = delete;

    bool watch() {
        return request([this] {
            XSelectInput(display, window,
                         PointerMotionMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                             ExposureMask);
        });
    }

    int eventFd() const override { return ConnectionNumber(display); }

    void drain() override {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    bool setVisible(bool visible) override {
        return request([this, visible] {
            if (visible)
                XMapWindow(display, window);
            else
                XUnmapWindow(display, window);
        });
    }

private:
    // One request with its errors caught; false when the window is gone.
    template <typename Request>
    bool request(Request&& send) {
        XSync(display, False);
        const auto previous = XSetErrorHandler(ignoreErrors);
        send();
        XWindowAttributes attributes;
        const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
        XSync(display, False);
        XSetErrorHandler(previous);
        return exists;
    }

    Display* display;
    Window window;
};

}  // namespace

std::unique_ptr<EditorWindowWatch> EditorWindowWatch::attach(CFrame& frame) {
    const auto* editorWindow = dynamic_cast<const X11Window*>(frame.getPlatformWindow());
    if (!editorWindow || !editorWindow->window()) return nullptr;
    Display* connection = XOpenDisplay(nullptr);
    if (!connection) return nullptr;
    auto watch = std::make_unique<X11EditorWatch>(connection, editorWindow->window());
    if (!watch->watch()) return nullptr;
    return watch;
}
