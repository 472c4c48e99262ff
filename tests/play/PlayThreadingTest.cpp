// marlune play and the plug-in built under ThreadSanitizer, run in an X server of the test's own:
// the editor open while MIDI controllers move parameters on the audio thread and a click edits
// one on the window's, then the window closed. Any data race ends the run with the sanitizer's
// report.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/JackRig.h"
#include "tests/play/JackServer.h"
#include "tests/play/MarluneRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/xwindow/CloseRequest.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// The top-level window of this title; 0 when none comes.
Window windowTitled(Display* display, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) && name) {
                    if (title == name) found = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// A window gone already (the sanitizer stops the program at its first report) must fail the
// expectations below, not end the test program as Xlib's default handler would.
int ignoreError(Display*, XErrorEvent*) { return 0; }

bool xdotool(const std::string& arguments) {
    return std::system(("timeout -k 2 20 xdotool " + arguments + " </dev/null").c_str()) == 0;
}

// Notes, and every few milliseconds Cutoff, Reso and the carrier's level moved, over and over.
std::vector<TimedMidi> automation() {
    std::vector<TimedMidi> midi = {{0, {0x90, 48, 100}}, {0, {0x90, 55, 100}}};
    for (std::uint32_t step = 0; step < 64; ++step) {
        const auto value = static_cast<unsigned char>(step * 2);
        for (const unsigned char controller : {57, 58, 89})
            midi.push_back({step * 200, {0xB0, controller, value}});
    }
    return midi;
}

TEST(MarlunePlayUnderThreadSanitizer, EditorAndMidiAutomationShareThePluginCleanly) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    JackRig rig(server, {{}, automation(), 64 * 200, 0});
    ASSERT_TRUE(rig.ready());
    const ScratchFolder folder;
    std::vector<std::string> environment = playEnvironment(server.name(), folder.path());
    environment.push_back("TSAN_OPTIONS=halt_on_error=1:exitcode=66");
    MarluneRun play(MARLUNE_TSAN_PLAY, environment,
                    {"play", "--program", "1", "--input", JackRig::kVoicePorts[0], "--output",
                     JackRig::kRecorderPorts[0], "--output", JackRig::kRecorderPorts[1], "--midi",
                     JackRig::kMidiPort, "--input", JackRig::kVoicePorts[1]});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    XSetErrorHandler(ignoreError);
    // The Latin-1 title: the dash stands in for the em dash.
    const Window window = windowTitled(display, "Marlune - program 1 Analog");
    EXPECT_TRUE(window) << play.err();
    if (window) {
        rig.start();
        EXPECT_TRUE(rig.waitUntilRecorded(JackServer::kRate, kPatience)) << play.err();
        // The Cutoff knob at 272, 80, dragged while the controllers move it.
        EXPECT_TRUE(xdotool("mousemove 288 96 mousedown 1 mousemove 288 60 mouseup 1"));
        EXPECT_TRUE(rig.waitUntilRecorded(2 * JackServer::kRate, kPatience)) << play.err();
        askToClose(display, window);
    }
    EXPECT_EQ(play.wait(), 0) << play.err();
    XCloseDisplay(display);
    EXPECT_EQ(play.err().find("ThreadSanitizer"), std::string::npos) << play.err();
}

}  // namespace
