// The Win32 window of the editor. The window class is registered while any editor window is
// open, so the DLL can be unloaded once they are closed.
#include "platform/gui/win32/Win32Window.h"

#include <windowsx.h>

#include "platform/gui/CFrame.h"
#include "platform/gui/OffscreenWindow.h"
#include "platform/os/win32/ModuleHandle.h"

namespace {

constexpr const char* kClassName = "MarluneEditorWindow";
int openWindows = 0;  // windows live on the host's user-interface thread only

long modifiersOf(WPARAM keys) {
    long buttons = 0;
    if (keys & MK_LBUTTON) buttons |= kLButton;
    if (keys & MK_MBUTTON) buttons |= kMButton;
    if (keys & MK_RBUTTON) buttons |= kRButton;
    if (keys & MK_SHIFT) buttons |= kShift;
    if (keys & MK_CONTROL) buttons |= kControl;
    if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
    return buttons;
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::create(HWND parent, CFrame& frame) {
    if (!IsWindow(parent)) return nullptr;
    if (openWindows == 0) {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = moduleHandle();
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassA(&windowClass)) return nullptr;
    }
    ++openWindows;
    std::unique_ptr<Win32Window> window(new Win32Window(frame));
    const CDrawContext& pixels = frame.getDrawContext();
    window->hwnd = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0,
                                     pixels.width(), pixels.height(), parent, nullptr,
                                     moduleHandle(), window.get());
    if (!window->hwnd) return nullptr;  // the destructor gives the class back
    return window;
}

Win32Window::~Win32Window() {
    if (hwnd) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (--openWindows == 0) UnregisterClassA(kClassName, moduleHandle());
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(l);
        auto* created = static_cast<Win32Window*>(creation->lpCreateParams);
        created->hwnd = window;  // CreateWindowExA has not returned yet
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self ? self->onMessage(message, w, l) : DefWindowProcA(window, message, w, l);
}

void Win32Window::paint(HDC context, const CRect& area) {
    CDrawContext& pixels = frame.getDrawContext();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.width();
    info.bmiHeader.biHeight = -pixels.height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // 0xAARRGGBB in memory is B, G, R, A: what BI_RGB reads
    info.bmiHeader.biCompression = BI_RGB;
    // Whole rows from area.top down; the source rectangle is counted from the bottom row.
    SetDIBitsToDevice(context, area.left, area.top, static_cast<DWORD>(area.width()),
                      static_cast<DWORD>(area.height()), area.left,
                      pixels.height() - area.bottom, 0, static_cast<UINT>(pixels.height()),
                      pixels.pixels(), &info, DIB_RGB_COLORS);
}

void Win32Window::present(const CRect& area) {
    if (area.isEmpty()) return;
    HDC context = GetDC(hwnd);
    paint(context, area);
    ReleaseDC(hwnd, context);
}

LRESULT Win32Window::onMessage(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        HDC context = BeginPaint(hwnd, &paintStruct);
        const RECT& r = paintStruct.rcPaint;
        paint(context, {r.left, r.top, r.right, r.bottom});
        EndPaint(hwnd, &paintStruct);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the pixels cover everything
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetCapture(hwnd);  // the drag goes on outside the window
        dragging = true;
        lastPoint = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        frame.onMouseDown(lastPoint, modifiersOf(w));
        return 0;
    case WM_MOUSEMOVE:
        lastPoint = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        frame.onMouseMoved(lastPoint, modifiersOf(w));
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        dragging = false;
        ReleaseCapture();
        frame.onMouseUp({GET_X_LPARAM(l), GET_Y_LPARAM(l)}, modifiersOf(w));
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse in the middle of a drag: the edit ends where it was.
        if (dragging) {
            dragging = false;
            frame.onMouseUp(lastPoint, 0);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        POINT where{GET_X_LPARAM(l), GET_Y_LPARAM(l)};  // in screen coordinates
        ScreenToClient(hwnd, &where);
        frame.onWheel({where.x, where.y},
                      static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / WHEEL_DELTA,
                      modifiersOf(GET_KEYSTATE_WPARAM(w)));
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, w, l);
    }
}

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, CFrame& frame) {
    if (parent) {
        if (std::unique_ptr<Win32Window> window = Win32Window::create(static_cast<HWND>(parent), frame))
            return window;
    }
    return std::make_unique<OffscreenWindow>();
}
