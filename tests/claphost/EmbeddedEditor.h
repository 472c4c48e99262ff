// A host's main window on the X display, found by its window class, and the plug-in's window
// embedded in it: a viewable window inside it that is not of the host's class, as the plug-in
// makes its window on a connection of its own.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class EmbeddedEditor {
public:
    // On the display of DISPLAY; check connected().
    explicit EmbeddedEditor(std::string hostClass);
    ~EmbeddedEditor();

    EmbeddedEditor(const EmbeddedEditor&) = delete;
    EmbeddedEditor& operator=(const EmbeddedEditor&) = delete;

    bool connected() const { return display != nullptr; }
    // Until a host window holds a plug-in window of this size; false when none comes in time.
    bool waitUntilShown(int width, int height, std::chrono::seconds limit);
    // What the screen shows of this area of the plug-in's window, row after row, as 0xRRGGBB;
    // empty while it is not shown.
    std::vector<std::uint32_t> pixels(int left, int top, int right, int bottom);
    // The host's main window, asked to close as a window manager asks when the user clicks its
    // close button.
    void askHostToClose();

private:
    bool find(int width, int height);
    bool isEditorIn(Window window, int width, int height);

    std::string hostClass;
    Display* display = nullptr;
    Window host = 0;
    Window editor = 0;
};
