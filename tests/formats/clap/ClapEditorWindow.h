// The plug-in's window embedded in a real X server as Qtractor embeds it: inside the host's
// window, idled by the host's timer and the descriptor the host watches; beside it the VST
// build's editor drawn offscreen, to compare with.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "cli/X11HostWindow.h"
#include "formats/clap/abi/Gui.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/TimerSupport.h"
#include "host/HostedPlugin.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/xwindow/SameDrawing.h"

inline constexpr int kWidth = 720;
inline constexpr int kHeight = 344;
inline constexpr auto kPatience = std::chrono::seconds(10);

inline bool readable(int fd) {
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
        return idleUntil([this] { return showsTheDrawingOf(*vst, *window); });
    }

    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<HostedPlugin> vst;
    ClapRig rig;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timers = nullptr;
    const clap_plugin_posix_fd_support_t* fds = nullptr;
    int fdWakes = 0;
};
