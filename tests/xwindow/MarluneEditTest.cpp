// marlune edit as a user runs it: the editor in a window titled with the program, each edit
// printed as the host hears it, and the ways it ends.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/HostedPlugin.h"
#include "tests/cli/CliRun.h"
#include "tests/xwindow/BackgroundRun.h"
#include "tests/xwindow/CloseRequest.h"
#include "tests/xwindow/Xdotool.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr int kMono = 41;

// The UTF-8 title window managers show.
std::string titleOf(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &left, &data) == Success &&
        data) {
        if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

// The viewable top-level window of this title once a child window shows in it (the editor,
// ready for the mouse); 0 when none comes.
Window editorWindowTitled(Display* display, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        XGrabServer(display);  // nothing comes or goes while we look
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                if (titleOf(display, children[i]) != title) continue;
                Window* inside = nullptr;
                unsigned int insideCount = 0;
                if (XQueryTree(display, children[i], &root, &parent, &inside, &insideCount)) {
                    for (unsigned int k = 0; k < insideCount && !found; ++k) {
                        XWindowAttributes attributes;
                        if (XGetWindowAttributes(display, inside[k], &attributes) &&
                            attributes.map_state == IsViewable)
                            found = children[i];
                    }
                    if (inside) XFree(inside);
                }
            }
            if (children) XFree(children);
        }
        XUngrabServer(display);
        XSync(display, False);
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

bool waitForText(const BackgroundRun& run, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (run.out().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// "Mono" as the plug-in shows it switched on.
std::string monoOnLine() {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    if (!plugin) return error;
    plugin->open();
    plugin->setParameter(kMono, 1.0f);
    return plugin->paramName(kMono) + " = " + plugin->paramDisplay(kMono) + "\n";
}

enum class Ending { CloseRequest, WindowDestroyed, Terminated, Interrupted };

struct EditEnding {
    const char* name;
    Ending how;
    int exitCode;
};

class MarluneEdit : public testing::TestWithParam<EditEnding> {};

TEST_P(MarluneEdit, PrintsEachEditAndEndsCleanly) {
    const std::string expected = monoOnLine();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    BackgroundRun run(MARLUNE_CLI, {"edit", "--program", "12", "--set", "Mono=0"});
    ASSERT_TRUE(run.started());

    const Window window = editorWindowTitled(display, "Marlune \u2014 program 12 Growl");
    EXPECT_TRUE(window) << run.err();
    if (window) {
        // Its "Mono" button at 280, 232; no window manager moves the window from 0, 0.
        EXPECT_TRUE(xdotool("mousemove 288 240 click 1"));
        EXPECT_TRUE(waitForText(run, expected)) << run.out();
        switch (GetParam().how) {
        case Ending::CloseRequest: askToClose(display, window); break;
        case Ending::WindowDestroyed:
            EXPECT_TRUE(xdotool("windowclose " + std::to_string(window)));
            break;
        case Ending::Terminated: run.signal(SIGTERM); break;
        case Ending::Interrupted: run.signal(SIGINT); break;
        }
    }
    const std::optional<int> exitCode = run.wait(kPatience);
    XCloseDisplay(display);
    EXPECT_EQ(exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out(), expected);
    EXPECT_EQ(run.err(), "");
}

// Closing the window is the way to end; a signal ends it as cleanly, in its exit code.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarluneEdit,
    testing::Values(EditEnding{"WindowClosedByTheUser", Ending::CloseRequest, 0},
                    EditEnding{"WindowDestroyed", Ending::WindowDestroyed, 0},
                    EditEnding{"Terminated", Ending::Terminated, 128 + SIGTERM},
                    EditEnding{"Interrupted", Ending::Interrupted, 128 + SIGINT}),
    [](const testing::TestParamInfo<EditEnding>& c) { return c.param.name; });

TEST(MarluneEditWithoutDisplay, SaysSoAndFails) {
    const CliRun run = runMarlune("edit", {}, "DISPLAY=");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "marlune: cannot open the X display: DISPLAY is not set\n");
}

}  // namespace
