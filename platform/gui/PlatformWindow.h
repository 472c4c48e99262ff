// The system's side of an open frame: a window that shows the frame's pixels and brings the
// user's mouse to it. One implementation per system, and one that keeps everything in memory.
#pragma once

#include <memory>

#include "platform/gui/CRect.h"

class CFrame;

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    // Shows this part of the frame's pixels.
    virtual void present(const CRect& area) = 0;
    // Hands the window's pending events to the frame; called from the frame's idle.
    virtual void processEvents() = 0;
};

// A child window of the host's parent window, or the offscreen window when there is no parent
// (or no way to reach the system's windows).
std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, CFrame& frame);
