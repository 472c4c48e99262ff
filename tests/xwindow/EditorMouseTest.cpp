// The user's mouse and keys on the editor in a real X11 window, sent through the X server by
// xdotool: what each gesture changes and what the host hears of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xwindow/EditorWindow.h"
#include "tests/xwindow/Xdotool.h"

namespace {

constexpr int kBndRng = 3;
constexpr int kOsc1PW = 7;
constexpr int kCutoff = 37;
constexpr int kMono = 41;

// Control centres in the window, which stands at the screen's top-left corner.
struct Point {
    int x, y;
};
constexpr Point kOsc1PWCentre{176, 96};
constexpr Point kCutoffCentre{288, 96};
constexpr Point kMonoCentre{288, 240};
constexpr Point kBndRngCentre{288, 288};

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class EditorMouse : public EditorWindow {
protected:
    // Sets the value as the host does, and lets the editor take and show it.
    void setByHost(int index, float value) {
        plugin->setParameter(index, value);
        ASSERT_TRUE(showsItsDrawing());
    }
    // From here on, what the host hears counts as new.
    void mark() {
        begins = plugin->beginEdits().size();
        automations = plugin->automations().size();
        ends = plugin->endEdits().size();
    }
    std::vector<VstInt32> newBegins() { return after(plugin->beginEdits(), begins); }
    std::vector<AutomationEvent> newAutomations() {
        return after(plugin->automations(), automations);
    }
    std::vector<VstInt32> newEnds() { return after(plugin->endEdits(), ends); }
    // Sends the input, then idles until the host has heard an edit end.
    void gesture(const std::string& input) {
        mark();
        ASSERT_TRUE(xdotool(input));
        ASSERT_TRUE(idleUntil([this] { return !newEnds().empty(); }));
    }
    // One gesture on the parameter, every automation in it for that parameter, leaving the
    // engine at the value.
    void expectOneGestureEndingAt(int index, float value) {
        EXPECT_EQ(newBegins(), std::vector<VstInt32>{index});
        EXPECT_EQ(newEnds(), std::vector<VstInt32>{index});
        const std::vector<AutomationEvent> sent = newAutomations();
        ASSERT_FALSE(sent.empty());
        for (const AutomationEvent& event : sent) EXPECT_EQ(event.index, index);
        EXPECT_NEAR(plugin->getParameter(index), value, 1e-6);
    }

private:
    template <typename T>
    static std::vector<T> after(const std::vector<T>& all, std::size_t from) {
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    std::size_t begins = 0, automations = 0, ends = 0;
};

TEST_F(EditorMouse, KnobDragIsBeginEditThenAutomationThenEndEdit) {
    ASSERT_EQ(plugin->getParameter(kCutoff), 1.0f);  // its default, the top of the range
    const std::vector<std::uint32_t> before = screen();
    mark();

    ASSERT_TRUE(xdotool("mousemove " + at(kCutoffCentre) + " mousedown 1"));
    ASSERT_TRUE(idleUntil([this] { return !newBegins().empty(); }));
    EXPECT_EQ(newBegins(), std::vector<VstInt32>{kCutoff});
    EXPECT_TRUE(newAutomations().empty());
    EXPECT_TRUE(newEnds().empty());

    // 50 pixels down in two moves, read together: a quarter of the range less.
    ASSERT_TRUE(xdotool("mousemove " + at({kCutoffCentre.x, kCutoffCentre.y + 25}) +
                        " mousemove " + at({kCutoffCentre.x, kCutoffCentre.y + 50})));
    ASSERT_TRUE(idleUntil([this] { return !newAutomations().empty(); }));
    EXPECT_EQ(newAutomations().back().index, kCutoff);
    EXPECT_FLOAT_EQ(newAutomations().back().value, 0.75f);
    EXPECT_FLOAT_EQ(plugin->getParameter(kCutoff), 0.75f);
    EXPECT_TRUE(newEnds().empty());

    ASSERT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(idleUntil([this] { return !newEnds().empty(); }));
    expectOneGestureEndingAt(kCutoff, 0.75f);
    // The knob shows where it went.
    ASSERT_TRUE(showsItsDrawing());
    EXPECT_NE(areaOf(screen(), width, 272, 80, 304, 112), areaOf(before, width, 272, 80, 304, 112));
}

struct Drag {
    const char* name;
    int dx, dy;
    const char* keys;  // held through the drag
    float value;
};

class EditorDrag : public EditorMouse, public testing::WithParamInterface<Drag> {};

TEST_P(EditorDrag, KnobFollowsStraightMouseMovement) {
    // From the middle of the range; 200 pixels sweep all of it, with Shift 2000.
    const Drag& drag = GetParam();
    ASSERT_NO_FATAL_FAILURE(setByHost(kOsc1PW, 0.5f));
    const std::string keys = drag.keys;
    const Point end{kOsc1PWCentre.x + drag.dx, kOsc1PWCentre.y + drag.dy};
    ASSERT_NO_FATAL_FAILURE(gesture((keys.empty() ? "" : "keydown " + keys + " ") + "mousemove " +
                                    at(kOsc1PWCentre) + " mousedown 1 mousemove " + at(end) +
                                    " mouseup 1" + (keys.empty() ? "" : " keyup " + keys)));
    expectOneGestureEndingAt(kOsc1PW, drag.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorDrag,
    testing::Values(Drag{"Up", 0, -50, "", 0.75f}, Drag{"Down", 0, 50, "", 0.25f},
                    Drag{"Right", 40, 0, "", 0.7f}, Drag{"Left", -40, 0, "", 0.3f},
                    Drag{"RightAndDown", 30, 10, "", 0.6f},
                    Drag{"UpWithShiftTenTimesFiner", 0, -50, "shift", 0.525f},
                    Drag{"PastTheTop", 150, 0, "", 1.0f}, Drag{"PastTheBottom", 0, 150, "", 0.0f}),
    [](const testing::TestParamInfo<Drag>& c) { return c.param.name; });

struct DefaultClick {
    const char* name;
    int index;
    Point centre;
    float from;
    float defaultValue;
};

class EditorControlClick : public EditorMouse, public testing::WithParamInterface<DefaultClick> {};

TEST_P(EditorControlClick, PutsTheDefaultBackInOneGesture) {
    const DefaultClick& click = GetParam();
    ASSERT_NO_FATAL_FAILURE(setByHost(click.index, click.from));
    ASSERT_NO_FATAL_FAILURE(
        gesture("mousemove " + at(click.centre) + " keydown ctrl click 1 keyup ctrl"));
    expectOneGestureEndingAt(click.index, click.defaultValue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorControlClick,
    testing::Values(DefaultClick{"Cutoff", kCutoff, kCutoffCentre, 0.3f, 1.0f},
                    DefaultClick{"Osc1PW", kOsc1PW, kOsc1PWCentre, 0.2f, 0.75f}),
    [](const testing::TestParamInfo<DefaultClick>& c) { return c.param.name; });

TEST_F(EditorMouse, ButtonClickTogglesIt) {
    ASSERT_EQ(plugin->getParameter(kMono), 0.0f);
    for (const float expected : {1.0f, 0.0f}) {
        ASSERT_NO_FATAL_FAILURE(gesture("mousemove " + at(kMonoCentre) + " click 1"));
        expectOneGestureEndingAt(kMono, expected);
    }
}

struct Notch {
    const char* name;
    int index;
    Point centre;
    float from;
    int button;  // 4 is a notch up, 5 down
    float to;
};

class EditorWheel : public EditorMouse, public testing::WithParamInterface<Notch> {};

TEST_P(EditorWheel, NotchMovesTheKnobByOneStep) {
    const Notch& notch = GetParam();
    ASSERT_NO_FATAL_FAILURE(setByHost(notch.index, notch.from));
    ASSERT_NO_FATAL_FAILURE(
        gesture("mousemove " + at(notch.centre) + " click " + std::to_string(notch.button)));
    expectOneGestureEndingAt(notch.index, notch.to);
}

// "BndRng" has 13 steps, step k stored as k / 13; a knob without steps moves by a hundredth.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorWheel,
    testing::Values(Notch{"SteppedUp", kBndRng, kBndRngCentre, 5.0f / 13, 4, 6.0f / 13},
                    Notch{"SteppedDown", kBndRng, kBndRngCentre, 5.0f / 13, 5, 4.0f / 13},
                    Notch{"UnsteppedUp", kOsc1PW, kOsc1PWCentre, 0.5f, 4, 0.51f}),
    [](const testing::TestParamInfo<Notch>& c) { return c.param.name; });

}  // namespace
