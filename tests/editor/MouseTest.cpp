// The user's mouse on the controls, as the window brings it to the frame: what each gesture
// changes and what the host hears of it.
#include <gtest/gtest.h>

#include "tests/editor/OpenEditor.h"

namespace {

using Call = RecordingHost::Call;

Call begin(int index) { return {audioMasterBeginEdit, index, 0.0f}; }
Call automate(int index, float value) { return {audioMasterAutomate, index, value}; }
Call end(int index) { return {audioMasterEndEdit, index, 0.0f}; }

TEST_F(OpenEditor, KnobDragFollowsStraightMouseMovementInOneGesture) {
    // "Osc1PW" at 160, 80 stands at 0.75; 200 pixels sweep the whole range.
    ASSERT_EQ(synth.getParameter(param::Osc1PW), 0.75f);
    frame().onMouseDown({176, 96}, kLButton);
    frame().onMouseMoved({176, 121}, kLButton);  // down 25: 0.125 less
    frame().onMouseMoved({226, 121}, kLButton);  // then right 50: 0.25 more
    frame().onMouseMoved({226, 121}, kLButton);  // no movement, no change to tell
    frame().onMouseUp({226, 121}, 0);
    EXPECT_EQ(RecordingHost::editCalls,
              (std::vector<Call>{begin(param::Osc1PW), automate(param::Osc1PW, 0.625f),
                                 automate(param::Osc1PW, 0.875f), end(param::Osc1PW)}));
    EXPECT_EQ(synth.getParameter(param::Osc1PW), 0.875f);
}

TEST_F(OpenEditor, ControlClickRestoresTheDefault) {
    synth.setParameter(param::Cutoff, 0.2f);
    synth.setParameter(param::Osc2Frm, 1.0f);
    editor->idle();
    RecordingHost::reset();
    click({288, 96}, kControl);
    click({56, 130}, kControl);
    EXPECT_EQ(RecordingHost::editCalls,
              (std::vector<Call>{begin(param::Cutoff), automate(param::Cutoff, 1.0f),
                                 end(param::Cutoff), begin(param::Osc2Frm),
                                 automate(param::Osc2Frm, 0.5f), end(param::Osc2Frm)}));
    EXPECT_EQ(synth.getParameter(param::Cutoff), 1.0f);
}

TEST_F(OpenEditor, ButtonClickToggles) {
    click({288, 240});
    EXPECT_EQ(synth.getParameter(param::Mono), 1.0f);
    editor->idle();
    click({288, 240});
    EXPECT_EQ(synth.getParameter(param::Mono), 0.0f);
    EXPECT_EQ(RecordingHost::editCalls,
              (std::vector<Call>{begin(param::Mono), automate(param::Mono, 1.0f), end(param::Mono),
                                 begin(param::Mono), automate(param::Mono, 0.0f),
                                 end(param::Mono)}));
}

TEST_F(OpenEditor, SwitchClickPicksThePositionUnderThePointer) {
    // "Lfo1Form": 6 positions down 32 pixels from y 232, position k worth k / 5.
    const struct {
        CCoord y;
        float value;
    } cases[] = {{232, 0.0f}, {240, 0.2f}, {248, 0.6f}, {263, 1.0f}};
    for (const auto& c : cases) {
        click({56, c.y});
        EXPECT_FLOAT_EQ(synth.getParameter(param::Lfo1Form), c.value) << c.y;
    }
}

TEST_F(OpenEditor, SliderJumpsToTheClickAndFollowsTheDrag) {
    // "Eq1": the handle's top travels 55 rows from 128; a click beside the handle puts its
    // middle (4 rows down) under the pointer.
    frame().onMouseDown({400, 136}, kLButton);
    EXPECT_FLOAT_EQ(synth.getParameter(param::Eq1), 1.0f - 4.0f / 55.0f);
    frame().onMouseMoved({400, 187}, kLButton);
    EXPECT_FLOAT_EQ(synth.getParameter(param::Eq1), 0.0f);
    frame().onMouseUp({400, 187}, 0);
    EXPECT_EQ(RecordingHost::editCalls.front(), begin(param::Eq1));
    EXPECT_EQ(RecordingHost::editCalls.back(), end(param::Eq1));
}

TEST_F(OpenEditor, WheelNotchMovesASteppedKnobByOneStep) {
    synth.setParameter(param::BndRng, 5.0f / 13.0f);
    synth.setParameter(param::Osc1Tun, 7.0f / 48.0f);
    editor->idle();
    frame().onWheel({288, 288}, 1.0f, 0);
    frame().onWheel({96, 96}, -1.0f, 0);
    EXPECT_EQ(synth.getParameter(param::BndRng), 6.0f / 13.0f);
    EXPECT_EQ(synth.getParameter(param::Osc1Tun), 6.0f / 48.0f);
}

TEST_F(OpenEditor, NothingOutsideTheControlsTakesTheMouse) {
    click({10, 10});
    click({0, 0});  // where the hidden "Mod" slider sits, with no area to click
    frame().onWheel({700, 20}, 1.0f, 0);
    EXPECT_TRUE(RecordingHost::editCalls.empty());
}

}  // namespace
