// Whether a host's window shows, pixel for pixel (colour only), what the VST build's editor drew
// offscreen: the check every format's window test makes against the plug-in's own drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/X11HostWindow.h"
#include "host/HostedPlugin.h"

inline bool showsTheDrawingOf(HostedPlugin& vst, X11HostWindow& window) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> drawn = vst.editorPixels(width, height);
    const std::vector<std::uint32_t> shown = window.pixels();
    if (drawn.empty() || shown.size() != drawn.size()) return false;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if ((drawn[i] & 0xFFFFFF) != (shown[i] & 0xFFFFFF)) return false;
    return true;
}
