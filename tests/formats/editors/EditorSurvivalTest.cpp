// Every format's editor under a careless host, in a real X server: the host destroys its window
// while the editor is still open, or the server cuts the editor's own connection, then turns its
// loop for the editor and closes it. The host's process lives on, the editor stops drawing
// without keeping the host's loop busy, and the handlers of X errors the host installed before
// it opened the editor are still the process's, still serving the host's own connections.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/X11HostWindow.h"
#include "tests/formats/editors/EditorUnderTest.h"
#include "tests/formats/editors/HostErrorHandlers.h"

namespace {

// Xlib locking its connections, as a Qt host (Qtractor) has it before anything else of Xlib's,
// when the run asks for it.
[[maybe_unused]] const bool xlibThreads = std::getenv("MARLUNE_XLIB_THREADS") && XInitThreads();

constexpr int kWidth = 720;
constexpr int kHeight = 344;
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kRest = std::chrono::milliseconds(200);

struct Format {
    const char* name;
    std::unique_ptr<EditorUnderTest> (*make)();
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

const Format kFormats[] = {
    {"Clap", clapEditor},
    {"Vst3", vst3Editor},
    {"Lv2", lv2Editor},
    {"Vst", vstEditor},
};

bool quiet(const std::vector<int>& fds) {
    for (const int fd : fds) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 0) != 0) return false;
    }
    return true;
}

// The host's loop turns for the editor until its descriptors have rested a while. The server
// answers in its own time, so what it says to the editor's last drawing may arrive after any
// given turn; an editor that keeps drawing, or leaves a descriptor readable, never rests.
bool settles(EditorUnderTest& editor) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kPatience;
    auto restingSince = Clock::now();
    while (Clock::now() < deadline) {
        editor.idle();
        const auto now = Clock::now();
        if (!quiet(editor.watched()))
            restingSince = now;
        else if (now - restingSince >= kRest)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class HostileHost : public testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr);
        handlers.own(host);
        std::string error;
        window = X11HostWindow::create(kWidth, kHeight, "Marlune under a hostile host", error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(window->waitUntilMapped(kPatience));
        editor = GetParam().make();
        ASSERT_TRUE(editor->open(window->window()));
        editorWindow = onlyChildOf(window->window());
        ASSERT_NE(editorWindow, 0u);
    }

    void TearDown() override {
        editor.reset();
        window.reset();
        if (host) {
            handlers.disown(host);
            XCloseDisplay(host);
        }
    }

    Window onlyChildOf(Window parent) {
        Window root = 0, above = 0, child = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(host, parent, &root, &above, &children, &count) && count == 1)
            child = children[0];
        if (children) XFree(children);
        return child;
    }

    // An error on the host's own connection, and the loss of another of its connections, reach
    // the host's handlers, once each.
    void expectTheHostsHandlersServeIt() {
        const int errors = handlers.errors();
        XDestroyWindow(host, XAllocID(host));  // an id no window has
        XSync(host, False);
        EXPECT_EQ(handlers.errors(), errors + 1);

        const int lost = handlers.lostConnections();
        Display* doomed = XOpenDisplay(nullptr);
        ASSERT_NE(doomed, nullptr);
        handlers.own(doomed);
        const Window its = XCreateSimpleWindow(doomed, DefaultRootWindow(doomed), 0, 0, 1, 1, 0,
                                               0, 0);
        XSync(doomed, False);
        XKillClient(host, its);
        XSync(host, False);
        XSync(doomed, False);
        EXPECT_EQ(handlers.lostConnections(), lost + 1);
        handlers.disown(doomed);
        XCloseDisplay(doomed);
    }

    HostErrorHandlers handlers;
    Display* host = nullptr;
    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<EditorUnderTest> editor;
    Window editorWindow = 0;
};

// As hosts close: the parent window first, then the loop turns for the editor (the first turn has
// an exposure to redraw, in vain; the second reads what the server said to that), then the editor
// is closed.
TEST_P(HostileHost, DestroysItsWindowFirst) {
    XClearArea(host, editorWindow, 0, 0, 0, 0, True);
    XSync(host, False);
    window.reset();
    editor->idle();
    editor->idle();
    EXPECT_TRUE(settles(*editor));
    editor->close();
    EXPECT_TRUE(handlers.installed());
    expectTheHostsHandlersServeIt();
}

// The server cuts the editor's own connection, as XKillClient on its window does; the loop turns
// and finds it out, then the editor is closed.
TEST_P(HostileHost, SeesTheEditorsConnectionCut) {
    XKillClient(host, editorWindow);
    XSync(host, False);
    editor->idle();
    editor->idle();
    EXPECT_TRUE(settles(*editor));
    expectTheHostsHandlersServeIt();
    editor->close();
    EXPECT_TRUE(handlers.installed());
    expectTheHostsHandlersServeIt();
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileHost, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& row) { return row.param.name; });

}  // namespace
