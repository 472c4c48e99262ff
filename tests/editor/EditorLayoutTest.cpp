// The window as the parameter records lay it out: its size, each control's kind, rectangle,
// frame count and tag, and the same again after closing and opening.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/COnOffButton.h"
#include "platform/gui/CVerticalSlider.h"
#include "platform/gui/CVerticalSwitch.h"
#include "tests/editor/OpenEditor.h"

namespace {

// These tests compare the editor window with the parameter records it is built from. One asks for
// the size before any window is open; the others use the OpenEditor fixture, whose window is
// already open, and look controls up by parameter index. A table of sample layouts checks kind,
// rectangle, frames and tag, and further tests count all controls, follow an equaliser handle, and
// close and reopen the window.
TEST(EditorWindow, SizeIsKnownBeforeTheFirstOpen) {
    Marlune synth(RecordingHost::callback);
    ERect* rect = nullptr;
    ASSERT_TRUE(synth.getEditor()->getRect(&rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 344);
    EXPECT_EQ(rect->right, 720);
    EXPECT_EQ(static_cast<AEffGUIEditor*>(synth.getEditor())->getKnobMode(), kLinearMode);
    EXPECT_EQ(synth.getEditor()->isOpen(), false);
}

// None marks a parameter that has no control in the window.
enum class Kind { None, Knob, Button, Slider, Switch };

struct Layout {
    const char* name;
    Kind kind;
    // Edges run left, top, right, bottom, so Volume's 648, 272, 680, 304 is a 32 x 32 square.
    CRect rect;
    int frames;  // knob frames or switch positions; 0 for the others
};

// Rectangles from the table's x, y, width and height, except on/off buttons, whose size is their
// picture's one frame; frame counts from the strip heights over the frame size.
const Layout kLayouts[] = {
    {"Volume", Kind::Knob, {648, 272, 680, 304}, 100},
    {"Pan", Kind::Knob, {608, 272, 640, 304}, 101},
    {"Mod", Kind::Slider, {0, 0, 0, 0}, 0},
    {"BndRng", Kind::Knob, {272, 272, 304, 304}, 13},
    {"Osc1Frm", Kind::Switch, {40, 80, 72, 112}, 5},
    {"Osc3Tun", Kind::Knob, {80, 160, 112, 192}, 49},
    {"Lfo2Form", Kind::Switch, {40, 272, 72, 304}, 6},
    {"Lfo1Sync", Kind::Button, {80, 240, 96, 256}, 0},
    {"Lfo1Osc1", Kind::Button, {144, 232, 176, 240}, 0},
    {"Lfo2Filter", Kind::Button, {144, 296, 208, 304}, 0},
    {"Lfo1Moddest", Kind::Switch, {175, 232, 207, 256}, 3},
    {"Bands", Kind::None, {}, 0},
    {"Eq6", Kind::Slider, {512, 128, 528, 192}, 0},
    {"MixMonCar", Kind::Button, {440, 256, 456, 264}, 0},
    {"MixMonMod", Kind::Button, {480, 256, 496, 264}, 0},
    {"Intensity", Kind::Knob, {504, 48, 536, 80}, 100},
};

// OpenEditor is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ControlLayout : public OpenEditor, public testing::WithParamInterface<Layout> {};

TEST_P(ControlLayout, FollowsTheParameterRecord) {
    const Layout& expected = GetParam();
    const int index = synth.findParamIndex(expected.name);
    // A negative index means the name was not found, and must not be used for the lookups that
    // follow.
    ASSERT_GE(index, 0);
    CControl* shown = control(index);
    // "Bands" takes this path: the parameter exists, but its control must be null.
    if (expected.kind == Kind::None) {
        EXPECT_EQ(shown, nullptr);
        return;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getViewSize(), expected.rect);
    EXPECT_EQ(shown->getTag(), index);
    switch (expected.kind) {
    case Kind::Knob: {
        ASSERT_NE(knob(index), nullptr);
        EXPECT_EQ(knob(index)->getNumSubPixmaps(), expected.frames);
        // Angles are in radians: the knob starts at -135 degrees and sweeps -270 from there, the
        // sign giving the direction.
        EXPECT_FLOAT_EQ(knob(index)->getStartAngle(), -135.0f * 3.14159265f / 180.0f);
        EXPECT_FLOAT_EQ(knob(index)->getRangeAngle(), -270.0f * 3.14159265f / 180.0f);
        EXPECT_TRUE(knob(index)->getTransparency());
        break;
    }
    case Kind::Switch: {
        auto* strip = dynamic_cast<CVerticalSwitch*>(shown);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getMaxPositions(), expected.frames);
        // Switches are opaque, unlike knobs and buttons, which are expected to be transparent.
        EXPECT_FALSE(strip->getTransparency());
        break;
    }
    case Kind::Button:
        ASSERT_NE(dynamic_cast<COnOffButton*>(shown), nullptr);
        EXPECT_TRUE(shown->getTransparency());
        break;
    case Kind::Slider: ASSERT_NE(dynamic_cast<CVerticalSlider*>(shown), nullptr); break;
    case Kind::None: break;
    }
    // Opening the window must already have given the control its stored value and its default, the
    // value a control-click restores.
    EXPECT_EQ(shown->getValue(), synth.getParameter(index));
    EXPECT_EQ(shown->getDefaultValue(), synth.paramInfo(index).defaultValue);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& test) {
                             // The parameter name becomes part of the test's name, so each row
                             // needs a different one made of letters, digits or underscores.
                             return std::string(test.param.name);
                         });

TEST_F(OpenEditor, EveryControlIsTaggedWithItsParameter) {
    int knobs = 0, buttons = 0, sliders = 0, switches = 0;
    for (int i = 0; i < kParamCount; ++i) {
        CControl* shown = control(i);
        if (!shown) continue;
        EXPECT_EQ(shown->getTag(), i);
        // A failed cast gives null and adds 0, a match adds 1.
        knobs += dynamic_cast<CMyAnimKnob*>(shown) != nullptr;
        buttons += dynamic_cast<COnOffButton*>(shown) != nullptr;
        sliders += dynamic_cast<CVerticalSlider*>(shown) != nullptr;
        switches += dynamic_cast<CVerticalSwitch*>(shown) != nullptr;
    }
    EXPECT_EQ(knobs, 40);
    EXPECT_EQ(buttons, 13);
    EXPECT_EQ(sliders, 7);
    EXPECT_EQ(switches, 7);
    // The four kinds add up to the same number, 40 + 13 + 7 + 7 = 67, so the frame holds no view
    // besides the parameters' controls. "Mod" counts as a slider although its rectangle is empty.
    EXPECT_EQ(frame().getNbViews(), 67);
}

TEST_F(OpenEditor, EqualiserHandleTravelsOverTheSliderHeight) {
    auto* eq = dynamic_cast<CVerticalSlider*>(control(param::Eq1));
    ASSERT_NE(eq, nullptr);
    // Handle 16 x 8 on a 64-pixel slider at y 128: its top runs from 183 (value 0) to 128.
    const struct {
        float value;
        // The top is 128 + (1 - value) * 55 with the fraction dropped: value 0.5 gives 155.5,
        // hence 155.
        CCoord top;
    } cases[] = {{0.0f, 183}, {1.0f, 128}, {0.5f, 155}};
    for (const auto& c : cases) {
        eq->setValue(c.value);
        EXPECT_EQ(eq->handleRect(), (CRect{392, c.top, 408, c.top + 8})) << c.value;
    }
}

TEST_F(OpenEditor, ReopeningBuildsEveryControlAnewWithTheCurrentValues) {
    editor->close();
    EXPECT_FALSE(editor->isOpened());
    // Closing takes the frame away, so control pointers fetched earlier must not be used after
    // this; the checks below fetch them again.
    EXPECT_EQ(editor->getFrame(), nullptr);
    // Both values change while no window exists, and no idle follows the reopening, so open itself
    // has to bring them into the new controls.
    synth.setParameter(param::Cutoff, 0.25f);
    synth.setParameter(param::Mono, 1.0f);
    editor->open(nullptr);
    EXPECT_TRUE(editor->isOpened());
    EXPECT_EQ(frame().getNbViews(), 67);
    EXPECT_EQ(control(param::Cutoff)->getValue(), 0.25f);
    EXPECT_EQ(control(param::Mono)->getValue(), 1.0f);
    EXPECT_EQ(control(param::Bands), nullptr);
}

}  // namespace
