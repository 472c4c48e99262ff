// A window kept in memory only: the frame draws as usual and nothing is shown. It remembers
// what it was asked to show, so tests can see what a redraw covered.
#pragma once

#include <vector>

#include "platform/gui/PlatformWindow.h"

class OffscreenWindow : public PlatformWindow {
public:
    void present(const CRect& area) override { presented.push_back(area); }
    void processEvents() override {}

    std::vector<CRect> presented;
};
