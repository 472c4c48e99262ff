// What a window manager sends a top-level window when the user clicks its close button.
#pragma once

#include <X11/Xlib.h>

void askToClose(Display* display, Window window);
