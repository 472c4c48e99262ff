// The plug-in's window in a real X server, embedded as Qtractor embeds it: inside the host's
// window, idled by the host's timer, and woken by the descriptor the host watches. It shows what
// the VST build's editor draws, follows the host's values, and a drag reaches the host as a
// gesture through the next flush.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli/X11HostWindow.h"
#include "engine/ParamDef.h"
#include "formats/clap/abi/Gui.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/TimerSupport.h"
#include "host/HostedPlugin.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/xwindow/Xdotool.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 344;
constexpr auto kPatience = std::chrono::seconds(10);

bool readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN);
}

class ClapEditorWindow : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = X11HostWindow::create(kWidth, kHeight, "Marlune CLAP under test", error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(window->waitUntilMapped(kPatience));
        vst = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
        ASSERT_TRUE(vst) << error;
        vst->open();
        ASSERT_TRUE(vst->openEditor(nullptr));  // offscreen: the drawing to compare with

        ASSERT_TRUE(rig.ready());
        gui = rig.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        timers = rig.extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        fds = rig.extension<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
        ASSERT_TRUE(gui && timers && fds);
        // Qtractor's order: create, set_parent, then the size, then show.
        ASSERT_TRUE(gui->create(rig.instance(), CLAP_WINDOW_API_X11, false));
        clap_window_t parent{CLAP_WINDOW_API_X11, {}};
        parent.x11 = window->window();
        ASSERT_TRUE(gui->set_parent(rig.instance(), &parent));
        ASSERT_TRUE(gui->show(rig.instance()));
    }

    void TearDown() override {
        if (gui) gui->destroy(rig.instance());
        if (vst) vst->closeEditor();
    }

    // The host's main loop: its timers fire, the watched descriptor is answered when readable.
    bool idleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            window->processEvents();
            for (const int fd : rig.host().fds()) {
                if (!readable(fd)) continue;
                fds->on_fd(rig.instance(), fd, CLAP_POSIX_FD_READ);
                ++fdWakes;
            }
            for (const RegisteredTimer& timer : rig.host().timers())
                timers->on_timer(rig.instance(), timer.id);
            vst->idleEditor();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    bool showsTheVstDrawing() {
        return idleUntil([this] {
            int w = 0, h = 0;
            std::vector<std::uint32_t> drawn = vst->editorPixels(w, h);
            std::vector<std::uint32_t> shown = window->pixels();
            if (drawn.empty() || shown.size() != drawn.size()) return false;
            for (std::size_t i = 0; i < drawn.size(); ++i)
                if ((drawn[i] & 0xFFFFFF) != (shown[i] & 0xFFFFFF)) return false;
            return true;
        });
    }

    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<HostedPlugin> vst;
    ClapRig rig;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timers = nullptr;
    const clap_plugin_posix_fd_support_t* fds = nullptr;
    int fdWakes = 0;
};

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
