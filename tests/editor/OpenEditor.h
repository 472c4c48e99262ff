// An instrument whose editor window is open offscreen, for tests that link the engine directly.
#pragma once

#include <gtest/gtest.h>

#include "editor/CMyAnimKnob.h"
#include "editor/GUIEditor.h"
#include "engine/Marlune.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/OffscreenWindow.h"
#include "rigs/RecordingHost.h"

class OpenEditor : public testing::Test {
protected:
    void SetUp() override {
        RecordingHost::reset();
        editor->open(nullptr);
        editor->idle();  // the first idle draws everything
        presented().clear();
        RecordingHost::reset();
    }
    void TearDown() override { editor->close(); }

    CFrame& frame() { return *editor->getFrame(); }
    CControl* control(int index) { return synth.paramInfo(index).control; }
    CMyAnimKnob* knob(int index) { return dynamic_cast<CMyAnimKnob*>(control(index)); }
    std::vector<CRect>& presented() {
        return dynamic_cast<OffscreenWindow&>(*frame().getPlatformWindow()).presented;
    }
    // A left click (press and release) at a window point, with modifier keys.
    void click(CPoint where, long modifiers = 0) {
        frame().onMouseDown(where, kLButton | modifiers);
        frame().onMouseUp(where, modifiers);
    }

    Marlune synth{RecordingHost::callback};
    GUIEditor* editor = static_cast<GUIEditor*>(synth.getEditor());
};
