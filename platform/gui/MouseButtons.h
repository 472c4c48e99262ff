// Mouse buttons and modifier keys of a mouse event, as one bit set.
#pragma once

enum MouseButtons : long {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
};

enum CMouseEventResult { kMouseEventNotHandled = 0, kMouseEventHandled = 1 };
