// Our window is read from the screen, so the picture is what Wine put on the X server.
#include "tests/windows/HostWindow.h"

namespace {

// Makes a bare window, pumps the thread's messages through it and copies its pixels back off the
// screen. Creation drains the queue once; after that, windows get their queued messages only when
// the owner calls processMessages, which also logs the mouse and keyboard ones for inputs().
// Reading the screen neither pumps nor waits, so a caller wanting fresh drawing pumps first.
constexpr const char* kClassName = "MarluneTestHostWindow";

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(int width, int height, std::string& error) {
    // Registered once per process, at the first call, because a second registration of the same
    // name would fail.
    static const ATOM registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass);
    }();
    if (!registered) {
        error = "cannot register the host window class: error " + std::to_string(GetLastError());
        return nullptr;
    }
    // A host's window clips its children, as a DAW's does.
    HWND hwnd = CreateWindowExA(0, kClassName, "Marlune under Wine",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) {
        error = "cannot create the host window: error " + std::to_string(GetLastError());
        return nullptr;
    }
    std::unique_ptr<HostWindow> window(new HostWindow(hwnd, width, height));
    UpdateWindow(hwnd);
    window->processMessages();
    return window;
}

// Destroying the window destroys its children too, so an editor still open in it loses its window
// here.
HostWindow::~HostWindow() {
    DestroyWindow(hwnd);
    processMessages();
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

HWND HostWindow::child() const { return GetWindow(hwnd, GW_CHILD); }

void HostWindow::processMessages() {
    MSG message;
    // The null filter takes messages for the editor's child window as well as ours, and the loop
    // ends once the queue is empty.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Logged before dispatch. TranslateMessage posts WM_CHAR, also in the key range, so one
        // key press can leave two entries.
        if ((message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
            (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST))
            taken.push_back({message.hwnd, message.message, message.wParam, message.pt});
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::vector<std::uint32_t> HostWindow::screen() const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screenContext = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screenContext);
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (section && bits) {
        HGDIOBJ previous = SelectObject(memory, section);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        if (BitBlt(memory, 0, 0, width, height, screenContext, origin.x, origin.y, SRCCOPY)) {
            // GDI may batch the copy, so it must be finished before the bits are read directly.
            GdiFlush();
            const auto* words = static_cast<const std::uint32_t*>(bits);
            pixels.assign(words, words + static_cast<std::size_t>(width) * height);
            // The top byte means nothing in this format; cleared, 0xFF102030 compares equal to
            // 0x00102030.
            for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        }
        // A bitmap still selected into a context cannot be deleted.
        SelectObject(memory, previous);
    }
    if (section) DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(nullptr, screenContext);
    return pixels;
}
