// The window tree read under a grab, so that nothing comes or goes while it is looked through.
#include "tests/claphost/EmbeddedEditor.h"

#include <X11/Xutil.h>

#include <thread>

#include "tests/xwindow/CloseRequest.h"

namespace {

// Xlib's default handler ends the process on any error. A window the host destroys while we
// look at it only makes the call that touched it fail, which the callers check.
int ignoreError(Display*, XErrorEvent*) { return 0; }

std::string classOf(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return "";
    const std::string name = hint.res_name ? hint.res_name : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

}  // namespace

EmbeddedEditor::EmbeddedEditor(std::string windowClass)
    : hostClass(std::move(windowClass)), display(XOpenDisplay(nullptr)) {
    XSetErrorHandler(ignoreError);
}

EmbeddedEditor::~EmbeddedEditor() {
    if (display) XCloseDisplay(display);
}

bool EmbeddedEditor::waitUntilShown(int width, int height, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (display) {
        XGrabServer(display);
        const bool found = find(width, height);
        XUngrabServer(display);
        XSync(display, False);
        if (found) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool EmbeddedEditor::find(int width, int height) {
    for (Window top : childrenOf(display, DefaultRootWindow(display))) {
        if (classOf(display, top) != hostClass) continue;
        if (isEditorIn(top, width, height)) {
            host = top;
            return true;
        }
    }
    return false;
}

bool EmbeddedEditor::isEditorIn(Window window, int width, int height) {
    for (Window child : childrenOf(display, window)) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, child, &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (attributes.width == width && attributes.height == height &&
            classOf(display, child) != hostClass) {
            editor = child;
            return true;
        }
        if (isEditorIn(child, width, height)) return true;
    }
    return false;
}

std::vector<std::uint32_t> EmbeddedEditor::pixels(int left, int top, int right, int bottom) {
    if (!editor) return {};
    XImage* image = XGetImage(display, editor, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image) return {};
    // The test's X server has a 24-bit TrueColor screen: a pixel is 0xRRGGBB already.
    std::vector<std::uint32_t> result;
    for (int y = 0; y < bottom - top; ++y)
        for (int x = 0; x < right - left; ++x)
            result.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return result;
}

void EmbeddedEditor::askHostToClose() {
    if (host) askToClose(display, host);
}
