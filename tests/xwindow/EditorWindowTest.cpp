// The editor in a real X11 parent window: the screen shows what it draws, from the first idle,
// after a change and after closing and opening again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "tests/support/VoiceLampFeed.h"
#include "tests/xwindow/EditorWindow.h"
#include "tests/xwindow/Xdotool.h"

namespace {

constexpr int kCutoff = 37;

// "Cutoff" stands at 272, 80, 32 x 32.
std::vector<std::uint32_t> cutoffKnob(const std::vector<std::uint32_t>& pixels) {
    return areaOf(pixels, 720, 272, 80, 304, 112);
}

TEST_F(EditorWindow, ScreenShowsTheOffscreenDrawingPixelForPixel) {
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 344);
    EXPECT_TRUE(showsItsDrawing());
    // Two blank pictures would be equal too.
    const std::vector<std::uint32_t> shown = screen();
    EXPECT_GT(std::set<std::uint32_t>(shown.begin(), shown.end()).size(), 16u);
}

// The plug-in copied into a folder of its own, with a settings file of the test's beside it when
// one is given, which its window reads as it opens.
class SettingsEditorWindow : public EditorWindow {
protected:
    explicit SettingsEditorWindow(const char* settings) {
        const std::filesystem::path binary = folder.path() / "Marlune.so";
        std::filesystem::copy_file(MARLUNE_PLUGIN_PATH, binary);
        if (settings) folder.write("Marlune.ini", settings);
        pluginPath = binary.string();
    }
    ScratchFolder folder;
};

class VoiceLampOn : public SettingsEditorWindow {
protected:
    VoiceLampOn() : SettingsEditorWindow("[Editor]\nVoiceLamp=1\n") {}
};

TEST_F(VoiceLampOn, TheVoiceLampFollowsWhatTheInstanceHears) {
    EXPECT_TRUE(voice_lamp::followsWhatItHears(
        *plugin, [this] { return voice_lamp::centre(screen()); },
        [this](const std::function<bool()>& done) { return idleUntil(done); }));
    EXPECT_TRUE(showsItsDrawing());
}

struct LampLeftOut {
    const char* name;
    const char* settings;  // null: no file
};

class VoiceLampOff : public SettingsEditorWindow, public testing::WithParamInterface<LampLeftOut> {
protected:
    VoiceLampOff() : SettingsEditorWindow(GetParam().settings) {}
};

// Where the lamp would stand the panel is flat: one colour over the whole rectangle.
TEST_P(VoiceLampOff, AVoiceLightsNoLamp) {
    plugin->resume();
    voice_lamp::feed(*plugin, 1, 0.25f);
    ASSERT_TRUE(showsItsDrawing());
    const std::vector<std::uint32_t> lamp = areaOf(screen(), 720, 480, 232, 544, 240);
    EXPECT_EQ(std::set<std::uint32_t>(lamp.begin(), lamp.end()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Settings, VoiceLampOff,
                         testing::Values(LampLeftOut{"NoFile", nullptr},
                                         LampLeftOut{"NoKey", "[midicc]\nCutoff=74\n"},
                                         LampLeftOut{"Zero", "[Editor]\nVoiceLamp=0\n"}),
                         [](const testing::TestParamInfo<LampLeftOut>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(EditorWindow, ShowsAChangeFromTheHostAfterTheNextIdle) {
    const std::vector<std::uint32_t> before = screen();
    plugin->setParameter(kCutoff, 0.0f);
    ASSERT_TRUE(showsItsDrawing());
    EXPECT_NE(cutoffKnob(screen()), cutoffKnob(before));
}

TEST_F(EditorWindow, DrawsAgainWhenItsWindowIsShownAgain) {
    // Hidden and shown, as a minimised host window brought back: the X server keeps nothing of
    // a hidden window, so the editor must answer the exposure.
    const std::string id = std::to_string(window->window());
    ASSERT_TRUE(xdotool("windowunmap --sync " + id + " windowmap --sync " + id));
    EXPECT_TRUE(showsItsDrawing());
}

class EditorWindowReopened : public EditorWindow, public testing::WithParamInterface<bool> {};

TEST_P(EditorWindowReopened, ShowsWhatChangedWhileItWasClosed) {
    const bool newWindow = GetParam();
    const std::vector<std::uint32_t> before = screen();
    closeEditor();
    // The editor's child window goes with it: the host window's black background shows.
    EXPECT_TRUE(idleUntil([this] {
        const std::vector<std::uint32_t> shown = screen();
        return !shown.empty() && shown == std::vector<std::uint32_t>(shown.size(), 0);
    }));
    plugin->setParameter(kCutoff, 0.0f);
    if (newWindow) {
        ASSERT_NO_FATAL_FAILURE(makeWindow());
    }
    ASSERT_NO_FATAL_FAILURE(openEditor());
    ASSERT_TRUE(showsItsDrawing());
    EXPECT_NE(cutoffKnob(screen()), cutoffKnob(before));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorWindowReopened, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& c) {
                             return c.param ? "IntoANewWindow" : "IntoTheSameWindow";
                         });

struct NoDisplay {
    const char* name;
    const char* display;
    const char* message;
};

class HostWindowWithoutDisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(HostWindowWithoutDisplay, IsNullWithTheReason) {
    const char* current = std::getenv("DISPLAY");
    const std::optional<std::string> saved =
        current ? std::optional<std::string>(current) : std::nullopt;
    setenv("DISPLAY", GetParam().display, 1);
    std::string error;
    const std::unique_ptr<X11HostWindow> window = X11HostWindow::create(720, 344, "x", error);
    if (saved)
        setenv("DISPLAY", saved->c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_FALSE(window);
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostWindowWithoutDisplay,
    testing::Values(NoDisplay{"Unset", "", "cannot open the X display: DISPLAY is not set"},
                    NoDisplay{"NoServer", ":1999", "cannot open the X display \":1999\""}),
    [](const testing::TestParamInfo<NoDisplay>& c) { return c.param.name; });

}  // namespace
