// The editor of Marlune.dll in a Wine window: what the screen shows, and the system's mouse.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/VoiceLampFeed.h"
#include "tests/windows/HostWindow.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/RawFile.h"
#include "tests/windows/WineTestOptions.h"

namespace {

constexpr int kWidth = 720, kHeight = 344;
constexpr int kVolume = 0, kBndRng = 3, kCutoff = 37, kMono = 41;

struct Point {
    int x, y;
};
// Control centres; the host window stands at the screen's top-left corner.
constexpr Point kMonoCentre{288, 240};
constexpr Point kCutoffCentre{288, 96};
constexpr Point kBndRngCentre{288, 288};
constexpr Point kVolumeCentre{664, 288};
// Off our window: each test starts with the pointer here, so a gesture's first move enters the
// window and is a move the window is told of.
constexpr Point kOffTheWindow{kWidth + 100, kHeight + 100};

// Generous, for a loaded machine; nothing relies on it being short.
constexpr auto kPatience = std::chrono::seconds(10);

std::vector<std::uint32_t> withoutAlpha(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

std::vector<std::uint32_t> areaOf(const std::vector<std::uint32_t>& pixels, Point centre) {
    std::vector<std::uint32_t> area;
    for (int y = centre.y - 8; y < centre.y + 8; ++y)
        for (int x = centre.x - 8; x < centre.x + 8; ++x)
            area.push_back(pixels[static_cast<std::size_t>(y * kWidth + x)]);
    return area;
}

testing::AssertionResult samePicture(const std::vector<std::uint32_t>& shown,
                                     const std::vector<std::uint32_t>& expected) {
    if (shown.size() != expected.size())
        return testing::AssertionFailure()
               << shown.size() << " pixels against " << expected.size();
    std::size_t differing = 0, first = 0;
    for (std::size_t i = shown.size(); i-- > 0;) {
        if (shown[i] != expected[i]) {
            ++differing;
            first = i;
        }
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at x " << first % kWidth << ", y "
           << first / kWidth << ": 0x" << std::hex << shown[first] << " against 0x"
           << expected[first];
}

// The system's own mouse input, as a user's hand gives it: it finds the window under the
// cursor, and the window captures the mouse for the drag.
INPUT mouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    return input;
}

INPUT moveTo(Point p) {
    // Absolute positions are in 65536ths of the screen; rounded up, they land on the pixel.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    return mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (p.x * 65536 + width - 1) / width,
                 (p.y * 65536 + height - 1) / height);
}

INPUT key(WORD code, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

// True when the system queued all of them.
bool send(std::vector<INPUT> inputs) {
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
           inputs.size();
}

// One input of the system's, and the message by which a window of ours is seen to have taken it.
struct Step {
    std::string what;
    std::function<std::vector<INPUT>()> inputs;  // queued together
    std::function<bool(const HostWindow::Input&)> taken;
};

Step move(Point p) {
    return {"a move to " + std::to_string(p.x) + ", " + std::to_string(p.y),
            [p] { return std::vector<INPUT>{moveTo(p)}; },
            [p](const HostWindow::Input& input) {
                return input.message == WM_MOUSEMOVE && input.where.x == p.x &&
                       input.where.y == p.y;
            }};
}

// Taken by a message of ours of that kind with at least those keys (MK_*) held.
Step sending(const char* what, std::vector<INPUT> inputs, UINT message, WPARAM keys = 0) {
    return {what, [inputs] { return inputs; },
            [message, keys](const HostWindow::Input& input) {
                return input.message == message && (input.keys & keys) == keys;
            }};
}

class WinEditor : public testing::Test {
protected:
    void SetUp() override {
        plugin = copy.load();
        ASSERT_TRUE(plugin);
        const std::optional<ERect> rect = plugin->editorRect();
        ASSERT_TRUE(rect);
        ASSERT_EQ(rect->right - rect->left, kWidth);
        ASSERT_EQ(rect->bottom - rect->top, kHeight);
        ASSERT_TRUE(send({moveTo(kOffTheWindow)}));
        std::string error;
        window = HostWindow::create(kWidth, kHeight, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(plugin->openEditor(window->window()));
        editorOpen = true;
        // The editor is a child window of ours covering the whole client area.
        const HWND editor = window->child();
        ASSERT_NE(editor, nullptr) << "no window of the editor's in ours: it draws offscreen";
        RECT area{};
        GetClientRect(editor, &area);
        EXPECT_EQ(area.right, kWidth);
        EXPECT_EQ(area.bottom, kHeight);
        ASSERT_TRUE(showsItsDrawing());
    }

    void TearDown() override {
        if (editorOpen) plugin->closeEditor();
        if (window) window->processMessages();
        window.reset();
        plugin.reset();
    }

    // Pumps the messages and idles the editor, as a host's user-interface thread does, until
    // done() holds; false when it does not within the patience.
    bool idleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            window->processMessages();
            plugin->idleEditor();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Back at the next message, or soon for what no message tells, as the screen.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
        }
    }

    // Gives the system a step and idles until a window of ours has taken it, as a hand's next
    // input comes only after the window has seen the last one: Wine picks the window of a mouse
    // message as it queues it, so a button going up after a move out of the window must find the
    // capture already taken.
    testing::AssertionResult perform(const Step& step) {
        const std::size_t before = window->inputs().size();
        if (!send(step.inputs()))
            return testing::AssertionFailure() << "the system refused " << step.what;
        if (idleUntil([&] {
                const std::vector<HostWindow::Input>& inputs = window->inputs();
                return std::any_of(inputs.begin() + static_cast<std::ptrdiff_t>(before),
                                   inputs.end(), step.taken);
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no window of ours took " << step.what;
    }

    std::vector<std::uint32_t> drawing() {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels = withoutAlpha(plugin->editorPixels(width, height));
        return width == kWidth && height == kHeight ? pixels : std::vector<std::uint32_t>{};
    }

    // Idles until the screen shows what the DLL says it drew.
    testing::AssertionResult showsItsDrawing() {
        std::vector<std::uint32_t> shown, drawn;
        if (idleUntil([&] {
                drawn = drawing();
                shown = window->screen();
                return !drawn.empty() && shown == drawn;
            }))
            return testing::AssertionSuccess();
        if (drawn.empty()) return testing::AssertionFailure() << "the DLL gives no drawing";
        return samePicture(shown, drawn) << " (the screen against the DLL's drawing)";
    }

    PluginCopy copy{WineTestOptions::plugin()};
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<HostWindow> window;
    bool editorOpen = false;
};

TEST_F(WinEditor, ScreenShowsTheLinuxDrawingOfProgramZero) {
    std::vector<std::uint32_t> linuxDrawing;
    std::string error;
    ASSERT_TRUE(RawFile::readWords(WineTestOptions::drawing(), linuxDrawing, error)) << error;
    ASSERT_EQ(linuxDrawing.size(), static_cast<std::size_t>(kWidth * kHeight));
    const std::vector<std::uint32_t> shown = window->screen();
    EXPECT_TRUE(samePicture(shown, withoutAlpha(linuxDrawing)));
    // Two blank pictures would be equal too.
    std::vector<std::uint32_t> colours(shown);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 16);
}

TEST_F(WinEditor, ClosingTakesItsWindowAndOpeningAgainShowsWhatChanged) {
    const std::vector<std::uint32_t> before = window->screen();
    plugin->closeEditor();
    editorOpen = false;
    window->processMessages();
    EXPECT_EQ(window->child(), nullptr);
    plugin->setParameter(kCutoff, 0.0f);
    ASSERT_TRUE(plugin->openEditor(window->window()));
    editorOpen = true;
    ASSERT_NE(window->child(), nullptr) << "no window the second time";
    ASSERT_TRUE(showsItsDrawing());
    EXPECT_NE(areaOf(window->screen(), kCutoffCentre), areaOf(before, kCutoffCentre));

    // Nothing keeps the DLL loaded, and loaded anew it opens its window as the first time.
    plugin->closeEditor();
    editorOpen = false;
    plugin.reset();
    EXPECT_EQ(GetModuleHandleA(copy.binary().string().c_str()), nullptr);
    plugin = copy.load();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->openEditor(window->window()));
    editorOpen = true;
    EXPECT_NE(window->child(), nullptr) << "no window after the DLL was loaded again";
    EXPECT_TRUE(showsItsDrawing());
}

// No settings file: where the lamp would stand the panel stays flat, one colour, under a voice.
TEST_F(WinEditor, WithoutTheSettingAVoiceLightsNoLamp) {
    plugin->resume();
    voice_lamp::feed(*plugin, 1, 0.25f);
    ASSERT_TRUE(showsItsDrawing());
    const std::vector<std::uint32_t> shown = window->screen();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth * kHeight));
    std::set<std::uint32_t> colours;
    for (int y = 232; y < 240; ++y)
        for (int x = 480; x < 544; ++x) colours.insert(shown[static_cast<std::size_t>(y * kWidth + x)]);
    EXPECT_EQ(colours.size(), 1u);
}

// The settings file beside the copied DLL asks for the lamp before the DLL loads.
class WinEditorWithLamp : public WinEditor {
protected:
    void SetUp() override {
        std::ofstream(copy.settings(), std::ios::binary) << "[Editor]\r\nVoiceLamp=1\r\n";
        WinEditor::SetUp();
    }
};

TEST_F(WinEditorWithLamp, TheVoiceLampFollowsWhatTheDllHears) {
    EXPECT_TRUE(voice_lamp::followsWhatItHears(
        *plugin, [this] { return voice_lamp::centre(window->screen()); },
        [this](const std::function<bool()>& done) { return idleUntil(done); }));
    EXPECT_TRUE(showsItsDrawing());
}

std::vector<Step> click(Point p) {
    return {move(p),
            sending("the button going down", {mouse(MOUSEEVENTF_LEFTDOWN)}, WM_LBUTTONDOWN),
            sending("the button going up", {mouse(MOUSEEVENTF_LEFTUP)}, WM_LBUTTONUP)};
}

// Ctrl goes in with the button, not before it: each move has Wine warp the X server's pointer,
// and when X's report of that comes in, a moment later, Wine takes its keys' state from X's
// keyboard, which never had Ctrl down. A mouse message keeps the modifiers it was queued with.
std::vector<Step> controlClick(Point p) {
    return {move(p),
            sending("the button going down with Ctrl",
                    {key(VK_CONTROL, true), mouse(MOUSEEVENTF_LEFTDOWN)}, WM_LBUTTONDOWN,
                    MK_LBUTTON | MK_CONTROL),
            sending("the button and Ctrl going up",
                    {mouse(MOUSEEVENTF_LEFTUP), key(VK_CONTROL, false)}, WM_LBUTTONUP)};
}

std::vector<Step> drag(Point from, Point to) {
    const Point halfway{(from.x + to.x) / 2, (from.y + to.y) / 2};
    return {move(from),
            sending("the button going down", {mouse(MOUSEEVENTF_LEFTDOWN)}, WM_LBUTTONDOWN),
            move(halfway), move(to),
            sending("the button going up", {mouse(MOUSEEVENTF_LEFTUP)}, WM_LBUTTONUP)};
}

std::vector<Step> wheel(Point p, int notches) {
    return {move(p),
            sending("the wheel",
                    {mouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(notches * WHEEL_DELTA))},
                    WM_MOUSEWHEEL)};
}

struct Gesture {
    const char* name;
    int index;
    float from;  // set by the host first
    std::vector<Step> steps;
    float value;  // where the parameter ends
    Point shows;  // the control whose picture changes
};

const Gesture kGestures[] = {
    {"ClickTurnsMonoOn", kMono, 0.0f, click(kMonoCentre), 1.0f, kMonoCentre},
    {"ClickTurnsMonoOff", kMono, 1.0f, click(kMonoCentre), 0.0f, kMonoCentre},
    {"ControlClickPutsTheDefaultBack", kCutoff, 0.25f, controlClick(kCutoffCentre), 1.0f,
     kCutoffCentre},
    // 50 pixels down of the 200 that sweep the whole range.
    {"DragDownTurnsAKnob", kCutoff, 1.0f,
     drag(kCutoffCentre, {kCutoffCentre.x, kCutoffCentre.y + 50}), 0.75f, kCutoffCentre},
    // The window ends 56 pixels below the knob; the captured mouse takes it 56 further.
    {"DragOnBelowTheWindow", kVolume, 0.8f,
     drag(kVolumeCentre, {kVolumeCentre.x, kVolumeCentre.y + 112}), 0.24f, kVolumeCentre},
    // A notch moves a knob by a hundredth, a stepped one ("BndRng", step k at k / 13) a step.
    {"WheelUpMovesAKnob", kCutoff, 0.5f, wheel(kCutoffCentre, 1), 0.51f, kCutoffCentre},
    {"WheelDownStepsASteppedKnob", kBndRng, 5.0f / 13, wheel(kBndRngCentre, -1), 4.0f / 13,
     kBndRngCentre},
};

class WinEditorGesture : public WinEditor, public testing::WithParamInterface<Gesture> {};

TEST_P(WinEditorGesture, ReachesTheParameterAsOneEdit) {
    const Gesture& gesture = GetParam();
    plugin->setParameter(gesture.index, gesture.from);
    ASSERT_TRUE(showsItsDrawing());
    const std::vector<std::uint32_t> before = window->screen();
    for (const Step& step : gesture.steps) ASSERT_TRUE(perform(step));
    ASSERT_TRUE(idleUntil([this] { return !plugin->endEdits().empty(); }))
        << "no end of an edit; begin-edits heard: " << plugin->beginEdits().size();
    EXPECT_EQ(plugin->beginEdits(), std::vector<VstInt32>{gesture.index});
    EXPECT_EQ(plugin->endEdits(), std::vector<VstInt32>{gesture.index});
    const std::vector<AutomationEvent> automations = plugin->automations();
    ASSERT_FALSE(automations.empty());
    for (const AutomationEvent& event : automations) EXPECT_EQ(event.index, gesture.index);
    EXPECT_FLOAT_EQ(plugin->getParameter(gesture.index), gesture.value);
    // The host's recording, played back, puts the parameter where the gesture left it.
    plugin->setParameter(gesture.index, gesture.from);
    plugin->setParameter(gesture.index, automations.back().value);
    EXPECT_FLOAT_EQ(plugin->getParameter(gesture.index), gesture.value);
    // Only the control is drawn again, and the screen catches up with it.
    ASSERT_TRUE(showsItsDrawing());
    EXPECT_NE(areaOf(window->screen(), gesture.shows), areaOf(before, gesture.shows));
}

INSTANTIATE_TEST_SUITE_P(Cases, WinEditorGesture, testing::ValuesIn(kGestures),
                         [](const testing::TestParamInfo<Gesture>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
