// What idle redraws and how: only the controls whose value changed, knobs only when their
// handle point moved too, and the pixels copied from the strip with white left out.
#include <gtest/gtest.h>

#include "platform/gui/CBitmap.h"
#include "tests/editor/OpenEditor.h"

namespace {

TEST(EditorRedraw, TheFirstIdleShowsTheWholeWindow) {
    Marlune synth(RecordingHost::callback);
    auto* editor = static_cast<GUIEditor*>(synth.getEditor());
    editor->open(nullptr);
    editor->idle();
    auto& window = dynamic_cast<OffscreenWindow&>(*editor->getFrame()->getPlatformWindow());
    EXPECT_EQ(window.presented, (std::vector<CRect>{{0, 0, 720, 344}}));
    window.presented.clear();
    editor->idle();
    EXPECT_TRUE(window.presented.empty());
    editor->close();
}

TEST_F(OpenEditor, OnlyTheChangedControlsAreRedrawn) {
    synth.setParameter(param::Cutoff, 0.0f);
    synth.setParameter(param::Mono, 1.0f);
    editor->idle();
    // In the order the controls were built: "Cutoff" (37) before "Mono" (41).
    EXPECT_EQ(presented(), (std::vector<CRect>{{272, 80, 304, 112}, {280, 232, 296, 248}}));
}

TEST_F(OpenEditor, AKnobWaitsUntilItsHandlePointMoves) {
    // At 0.5 the handle point is the top of the circle, (16, 0); at 0.505 the angle has moved
    // by 1.35 degrees, which rounds to the same pixel; at 0.52 it reaches (18, 0).
    synth.setParameter(param::Follow, 0.5f);
    editor->idle();
    presented().clear();
    synth.setParameter(param::Follow, 0.505f);
    editor->idle();
    EXPECT_TRUE(presented().empty());
    EXPECT_EQ(knob(param::Follow)->frameIndex(), 50);
    synth.setParameter(param::Follow, 0.52f);
    editor->idle();
    EXPECT_EQ(presented(), (std::vector<CRect>{{384, 48, 416, 80}}));
}

TEST_F(OpenEditor, KnobPixelsAreTheStripFrameOverTheBackground) {
    const CBitmap* strip = knob(param::Cutoff)->getBackground();
    const CBitmap* panel = frame().getBackground();
    for (const auto& [value, k] : {std::pair{0.0f, 0}, {0.5f, 50}, {1.0f, 99}}) {
        synth.setParameter(param::Cutoff, value);
        editor->idle();
        int whiteSkipped = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::uint32_t knobPixel = strip->pixels()[(k * 32 + y) * 32 + x];
                const std::uint32_t panelPixel = panel->pixels()[(80 + y) * 720 + 272 + x];
                const bool white = (knobPixel & 0xFFFFFF) == 0xFFFFFF;
                whiteSkipped += white;
                ASSERT_EQ(frame().getDrawContext().pixel(272 + x, 80 + y),
                          white ? panelPixel : knobPixel)
                    << value << " at " << x << ", " << y;
            }
        EXPECT_GT(whiteSkipped, 0);  // the strip leaves the corners to the panel
    }
}

TEST_F(OpenEditor, SwitchesAreCopiedWhole) {
    synth.setParameter(param::Osc2Frm, 1.0f);  // position 4 of 5
    editor->idle();
    const CBitmap* strip = control(param::Osc2Frm)->getBackground();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(frame().getDrawContext().pixel(40 + x, 120 + y),
                      strip->pixels()[(4 * 32 + y) * 32 + x]);
}

}  // namespace
