// The editor's X11 child window, watched on a display connection of our own: the editor reads
// its events on its own connection, which the engine's binary interface does not reach, so ours
// asks for the same window's pointer motion, releases, crossings and exposures (a press can be
// selected by one client only; the timer catches it). Our connection's socket is the descriptor.
#include <X11/Xlib.h>

#include <utility>

#include "formats/clap/EditorWindowWatch.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/x11/X11Connection.h"
#include "platform/gui/x11/X11Window.h"

namespace {

class X11EditorWatch : public EditorWindowWatch {
public:
    X11EditorWatch(std::unique_ptr<X11Connection> connection, Window editorWindow)
        : link(std::move(connection)), display(link->display()), window(editorWindow) {}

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
        while (!link->lost() && XPending(display)) {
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
    // One request, its error dropped on our connection; false when the window is gone, which
    // the attributes that follow it tell.
    template <typename Request>
    bool request(Request&& send) {
        if (link->lost()) return false;
        send();
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) != 0;
    }

    std::unique_ptr<X11Connection> link;
    Display* display;
    Window window;
};

}  // namespace

std::unique_ptr<EditorWindowWatch> EditorWindowWatch::attach(CFrame& frame) {
    const auto* editorWindow = dynamic_cast<const X11Window*>(frame.getPlatformWindow());
    if (!editorWindow || !editorWindow->window()) return nullptr;
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection) return nullptr;
    auto watch = std::make_unique<X11EditorWatch>(std::move(connection), editorWindow->window());
    if (!watch->watch()) return nullptr;
    return watch;
}
