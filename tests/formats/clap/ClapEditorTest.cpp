// The plug-in's window in a real X server, embedded as Qtractor embeds it: inside the host's
// window, idled by the host's timer, and woken by the descriptor the host watches. It shows what
// the VST build's editor draws, follows the host's values, and a drag reaches the host as a
// gesture through the next flush.
#include <gtest/gtest.h>

#include "engine/ParamDef.h"
#include "tests/formats/clap/ClapEditorWindow.h"
#include "tests/xwindow/Xdotool.h"

namespace {

TEST_F(ClapEditorWindow, EmbedsAtItsOneSizeIdledByTheHostsTimerAndDescriptor) {
    EXPECT_TRUE(gui->is_api_supported(rig.instance(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(rig.instance(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(rig.instance(), CLAP_WINDOW_API_WIN32, false));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(rig.instance(), &w, &h));
    EXPECT_EQ(w, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(h, static_cast<std::uint32_t>(kHeight));
    EXPECT_FALSE(gui->can_resize(rig.instance()));
    EXPECT_FALSE(gui->set_size(rig.instance(), 800, 400));
    EXPECT_TRUE(gui->set_size(rig.instance(), w, h));
    ASSERT_EQ(rig.host().timers().size(), 1u);
    EXPECT_EQ(rig.host().timers()[0].periodMs, 16u);
    ASSERT_EQ(rig.host().fds().size(), 1u);
    EXPECT_TRUE(showsTheVstDrawing());

    // The pointer moving over the window wakes the descriptor.
    const int wakes = fdWakes;
    ASSERT_TRUE(xdotool("mousemove 300 200 mousemove 310 210"));
    EXPECT_TRUE(idleUntil([&] { return fdWakes > wakes; }));

    gui->destroy(rig.instance());
    gui = nullptr;
    EXPECT_TRUE(rig.host().timers().empty());
    EXPECT_TRUE(rig.host().fds().empty());
    EXPECT_TRUE(rig.host().threadFaults().empty());
}

TEST_F(ClapEditorWindow, TheHostsValuesMoveItsControls) {
    ASSERT_TRUE(showsTheVstDrawing());
    const std::vector<std::uint32_t> before = window->pixels();
    ASSERT_TRUE(rig.activate());
    InputEvents events;
    events.add(paramEvent(0, param::Cutoff, 0.0));
    rig.process(64, events);
    vst->setParameter(param::Cutoff, 0.0f);
    EXPECT_TRUE(showsTheVstDrawing());
    EXPECT_NE(window->pixels(), before);
    EXPECT_TRUE(rig.outputEvents().events().empty());  // the host's own change is not sent back
    EXPECT_EQ(rig.host().flushRequests(), 0);
}

TEST_F(ClapEditorWindow, ADragIsAGestureTheNextFlushBrings) {
    ASSERT_TRUE(showsTheVstDrawing());
    // The cutoff knob's centre; 50 pixels down of the 200 for the whole range.
    ASSERT_TRUE(xdotool("mousemove 288 96 mousedown 1 mousemove 288 121 mousemove 288 146"));
    ASSERT_TRUE(idleUntil([this] { return rig.host().flushRequests() >= 2; }));
    ASSERT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(idleUntil([this] { return rig.host().dirtyMarks() == 1; }));

    rig.flush(InputEvents{});  // inactive: on the main thread
    const std::vector<PushedEvent>& pushed = rig.outputEvents().events();
    ASSERT_GE(pushed.size(), 3u);
    EXPECT_EQ(pushed.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(pushed.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const PushedEvent& event : pushed) {
        EXPECT_EQ(event.param, static_cast<clap_id>(param::Cutoff));
        EXPECT_EQ(event.flags, CLAP_EVENT_IS_LIVE);
    }
    EXPECT_EQ(pushed[pushed.size() - 2].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_FLOAT_EQ(static_cast<float>(pushed[pushed.size() - 2].value), 0.75f);
    EXPECT_EQ(rig.value(param::Cutoff), pushed[pushed.size() - 2].value);
    EXPECT_TRUE(rig.host().threadFaults().empty());
}

}  // namespace
