// The X11 window of the editor: a child of the host's window, our pixels put into it with
// XPutImage, and mouse events turned into the frame's.
#include "platform/gui/x11/X11Window.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/gui/CFrame.h"
#include "platform/gui/OffscreenWindow.h"

namespace {

// X reports the state from just before the event, so a press of button 1 arrives without
// Button1Mask; the event's own button is added for that reason. Callers with no button to add,
// such as movement and the wheel, pass 0.
long buttonsOf(unsigned int state, unsigned int button) {
    long buttons = 0;
    if (button == Button1 || (state & Button1Mask)) buttons |= kLButton;
    if (button == Button2 || (state & Button2Mask)) buttons |= kMButton;
    if (button == Button3 || (state & Button3Mask)) buttons |= kRButton;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    return buttons;
}

// Counts the zero bits below a colour mask: 0xFF00 gives 8. The test for a zero mask keeps the
// loop from running forever, and the result is then 0.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::unique_ptr<X11Window> X11Window::create(Window parent, CFrame& frame) {
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection) return nullptr;
    std::unique_ptr<X11Window> window(new X11Window(std::move(connection), frame));
    if (!window->open(parent)) return nullptr;
    return window;
}

X11Window::X11Window(std::unique_ptr<X11Connection> connection, CFrame& owner)
    : link(std::move(connection)), display(link->display()), frame(owner) {}

// A request that fails only makes the calls that wait for an answer fail: the parent's
// attributes, and ours once the window is made.
bool X11Window::open(Window parent) {
    XWindowAttributes parentAttributes;
    if (!XGetWindowAttributes(display, parent, &parentAttributes)) return false;

    const CDrawContext& pixels = frame.getDrawContext();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.colormap = parentAttributes.colormap;
    child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(pixels.width()),
                          static_cast<unsigned>(pixels.height()), 0, parentAttributes.depth,
                          InputOutput, parentAttributes.visual,
                          CWEventMask | CWBackPixel | CWBorderPixel | CWColormap, &attributes);
    XWindowAttributes made;
    if (!XGetWindowAttributes(display, child, &made)) {
        child = 0;
        return false;
    }
    gc = XCreateGC(display, child, 0, nullptr);

    // Our pixels go in as they are where the visual is 32 bits of 0x??RRGGBB, as on every
    // true-colour display of 24 or 32 planes; anything else is converted pixel by pixel.
    const Visual* visual = parentAttributes.visual;
    int bitsPerPixel = 0;
    int formatCount = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &formatCount)) {
        for (int i = 0; i < formatCount; ++i)
            if (formats[i].depth == parentAttributes.depth)
                bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    convertPixels = !(bitsPerPixel == 32 && visual->red_mask == 0xFF0000 &&
                      visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF);
    image = XCreateImage(display, parentAttributes.visual,
                         static_cast<unsigned>(parentAttributes.depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(pixels.width()),
                         static_cast<unsigned>(pixels.height()), 32, 0);
    if (!image) return false;
    if (convertPixels) {
        image->data =
            static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                           static_cast<std::size_t>(pixels.height())));
        if (!image->data) return false;
    }
    XMapWindow(display, child);
    XFlush(display);
    return true;
}

X11Window::~X11Window() {
    if (image) {
        if (!convertPixels) image->data = nullptr;  // the frame's pixels, not ours to free
        XDestroyImage(image);
    }
    if (gc) XFreeGC(display, gc);
    if (shown()) XDestroyWindow(display, child);
}

void X11Window::putPixels(const CRect& area) {
    CDrawContext& pixels = frame.getDrawContext();
    if (!convertPixels) {
        // Nothing is copied here: the image merely points at the frame's pixels, and the
        // destructor detaches them again.
        image->data = reinterpret_cast<char*>(pixels.pixels());
    } else {
        const int redShift = shiftOf(image->red_mask), greenShift = shiftOf(image->green_mask),
                  blueShift = shiftOf(image->blue_mask);
        for (CCoord y = area.top; y < area.bottom; ++y)
            for (CCoord x = area.left; x < area.right; ++x) {
                const std::uint32_t p = pixels.pixel(x, y);
                // Each 8-bit channel scaled to the width of its mask.
                const auto channel = [&](std::uint32_t value, unsigned long mask, int shift) {
                    // For a mask of 0xF800 with shift 11, top is 31: a value of 255 gives 31, and
                    // 128 gives (3968 + 127) / 255 = 16. Adding 127 rounds to the nearest step
                    // instead of down.
                    const unsigned long top = mask >> shift;
                    return ((value * top + 127) / 255) << shift & mask;
                };
                XPutPixel(image, x, y,
                          channel(p >> 16 & 0xFF, image->red_mask, redShift) |
                              channel(p >> 8 & 0xFF, image->green_mask, greenShift) |
                              channel(p & 0xFF, image->blue_mask, blueShift));
            }
    }
    // The image spans the whole frame, so source and destination share the same corner.
    XPutImage(display, child, gc, image, area.left, area.top, area.left, area.top,
              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
}

void X11Window::present(const CRect& area) {
    if (area.isEmpty() || !shown()) return;
    putPixels(area);
    XFlush(display);
}

// The events are read even when the window is gone, so its socket stays quiet for the host's
// loop; reading is what finds a lost connection out.
void X11Window::processEvents() {
    while (!link->lost() && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (child && event.xany.window == child) handle(event);
    }
}

void X11Window::handle(const XEvent& event) {
    switch (event.type) {
    case DestroyNotify:
        // With the host's window: what was drawn into it before this came was dropped.
        child = 0;
        break;
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        present({e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    case ButtonPress: {
        const XButtonEvent& e = event.xbutton;
        const CPoint where{e.x, e.y};
        // Buttons 4 and 5 are the wheel's notches up and down.
        if (e.button == Button4 || e.button == Button5)
            frame.onWheel(where, e.button == Button4 ? 1.0f : -1.0f, buttonsOf(e.state, 0));
        else if (e.button == Button1 || e.button == Button2 || e.button == Button3)
            frame.onMouseDown(where, buttonsOf(e.state, e.button));
        break;
    }
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        if (e.button == Button1 || e.button == Button2 || e.button == Button3)
            frame.onMouseUp({e.x, e.y}, buttonsOf(e.state, e.button));
        break;
    }
    case MotionNotify: {
        // Only the newest position of a burst of movement matters; a press or release that
        // follows ends the burst, so events keep their order.
        XEvent latest = event;
        XEvent next;
        while (XPending(display) && (XPeekEvent(display, &next), next.type == MotionNotify) &&
               next.xany.window == child)
            XNextEvent(display, &latest);
        const XMotionEvent& e = latest.xmotion;
        frame.onMouseMoved({e.x, e.y}, buttonsOf(e.state, 0));
        break;
    }
    default: break;
    }
}

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, CFrame& frame) {
    if (parent) {
        // The pointer's value is itself the X window id; it is never dereferenced.
        const auto id = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
        if (std::unique_ptr<X11Window> window = X11Window::create(id, frame)) return window;
    }
    return std::make_unique<OffscreenWindow>();
}
