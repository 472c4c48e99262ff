// The user's mouse and keyboard on the X display, through xdotool.
#pragma once

#include <string>

// Runs `xdotool arguments` on the display of DISPLAY; false when it does not succeed.
bool xdotool(const std::string& arguments);
