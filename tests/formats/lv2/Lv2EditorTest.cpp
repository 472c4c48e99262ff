// The bundle's window in a real X server, loaded as an LV2 host loads it: it shows inside the
// host's parent what the VST build's editor draws, its controls follow the host's port events,
// and a drag reaches the host as a touch, port writes and the touch's end. Switched on, its voice
// lamp shows what the instance's lamp port says.
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "host/HostedPlugin.h"
#include "cli/X11HostWindow.h"
#include "formats/lv2/Lv2Uris.h"
#include "formats/lv2/PortLayout.h"
#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/formats/lv2/UiModule.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VoiceLampFeed.h"
#include "tests/xwindow/Xdotool.h"
#include "tests/xwindow/SameDrawing.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 344;
constexpr std::uint32_t kCutoff = 37;
constexpr auto kPatience = std::chrono::seconds(10);

struct PortWrite {
    std::uint32_t port;
    float value;
};

class Lv2Editor : public testing::Test {
protected:
    // The bundle's window module, or the one at uiBinary.
    explicit Lv2Editor(std::string uiBinary = {}) : binary(std::move(uiBinary)) {}

    void SetUp() override {
        std::string error;
        window = X11HostWindow::create(kWidth, kHeight, "Marlune LV2 under test", error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(window->waitUntilMapped(kPatience));
        vst = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
        ASSERT_TRUE(vst) << error;
        vst->open();
        ASSERT_TRUE(vst->openEditor(nullptr));  // offscreen: the drawing to compare with

        ui = binary.empty() ? std::make_unique<UiModule>() : std::make_unique<UiModule>(binary);
        ASSERT_TRUE(ui->ready()) << ui->error();
        descriptor = &ui->descriptor();
        ASSERT_STREQ(descriptor->URI, lv2uri::kEditor);

        const LV2_Feature parent{LV2_UI__parent, window->parentHandle()};
        const LV2_Feature touchFeature{LV2_UI__touch, &touch};
        const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&parent, &touchFeature, &resizeFeature, nullptr};
        editor = descriptor->instantiate(descriptor, lv2uri::kPlugin, MARLUNE_LV2_BUNDLE "/",
                                         writePort, this, &widget, features);
        ASSERT_NE(editor, nullptr);
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idleInterface, nullptr);
    }

    void TearDown() override {
        if (editor) descriptor->cleanup(editor);
        ui.reset();
        if (vst) vst->closeEditor();
    }

    bool idleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            window->processEvents();
            idleInterface->idle(editor);
            vst->idleEditor();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Idles until the screen shows what the VST build's editor has drawn.
    bool showsTheVstDrawing() {
        return idleUntil([this] { return showsTheDrawingOf(*vst, *window); });
    }

    void sendPortEvent(std::uint32_t port, float value) {
        descriptor->port_event(editor, port, sizeof(float), 0, &value);
    }

    static void writePort(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                          std::uint32_t format, const void* buffer) {
        auto* self = static_cast<Lv2Editor*>(controller);
        if (size == sizeof(float) && format == 0)
            self->writes.push_back({port, *static_cast<const float*>(buffer)});
    }

    std::string binary;
    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<HostedPlugin> vst;
    std::unique_ptr<UiModule> ui;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle editor = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    std::vector<PortWrite> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle self, std::uint32_t port, bool grabbed) {
                          static_cast<Lv2Editor*>(self)->touches.push_back({port, grabbed});
                      }};
    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle self, int width, int height) {
                            static_cast<Lv2Editor*>(self)->sizes.push_back({width, height});
                            return 0;
                        }};
};

// The window module copied into a folder of its own with a settings file that switches the lamp
// on.
struct LampUiFolder {
    LampUiFolder() {
        std::filesystem::copy_file(MARLUNE_LV2_BUNDLE "/MarluneUI.so", binary);
        folder.write("MarluneUI.ini", "[Editor]\nVoiceLamp=1\n");
    }
    ScratchFolder folder;
    std::filesystem::path binary = folder.path() / "MarluneUI.so";
};

class Lv2EditorLamp : private LampUiFolder, public Lv2Editor {
protected:
    Lv2EditorLamp() : Lv2Editor(LampUiFolder::binary.string()) {}
};

// The host passes each value the instance writes to its lamp port on to the window, as hosts
// pass output ports; the window's lamp, on an engine that never plays, shows it.
TEST_F(Lv2EditorLamp, TheLampShowsWhatTheInstancesPortSays) {
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.activate();
    const auto shown = [this] { return voice_lamp::centre(window->pixels()); };
    const auto idle = [this](const std::function<bool()>& done) { return idleUntil(done); };
    std::vector<int> states;
    float last = -1.0f;
    for (int block = 0; block < voice_lamp::kBlocks; ++block) {
        rig.runVoiceLampBlock(block);
        if (rig.voiceLamp() == last) continue;
        last = rig.voiceLamp();
        sendPortEvent(lv2port::kVoiceLamp, last);
        states.push_back(static_cast<int>(last));
        EXPECT_TRUE(voice_lamp::showsState(states.back(), shown, idle)) << block;
    }
    EXPECT_EQ(states, voice_lamp::courseStates());
}

TEST_F(Lv2Editor, ShowsTheEditorInTheHostsWindow) {
    EXPECT_NE(widget, nullptr);  // the window it made inside the parent
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{kWidth, kHeight}}));
    EXPECT_TRUE(showsTheVstDrawing());
}

TEST_F(Lv2Editor, PortEventsMoveItsControls) {
    ASSERT_TRUE(showsTheVstDrawing());
    const std::vector<std::uint32_t> before = window->pixels();
    sendPortEvent(kCutoff, 0.0f);
    vst->setParameter(static_cast<int>(kCutoff), 0.0f);
    EXPECT_TRUE(showsTheVstDrawing());
    EXPECT_NE(window->pixels(), before);
    EXPECT_TRUE(writes.empty());  // the host's own change is not sent back to it
}

TEST_F(Lv2Editor, ADragIsATouchPortWritesAndTheTouchsEnd) {
    ASSERT_TRUE(showsTheVstDrawing());
    // The cutoff knob's centre; 50 pixels down of the 200 for the whole range.
    ASSERT_TRUE(xdotool("mousemove 288 96 mousedown 1 mousemove 288 121 mousemove 288 146"));
    ASSERT_TRUE(idleUntil([this] { return !writes.empty(); }));
    ASSERT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(idleUntil([this] { return touches.size() == 2; }));
    EXPECT_EQ(touches,
              (std::vector<std::pair<std::uint32_t, bool>>{{kCutoff, true}, {kCutoff, false}}));
    for (const PortWrite& write : writes) EXPECT_EQ(write.port, kCutoff);
    EXPECT_FLOAT_EQ(writes.back().value, 0.75f);
}

}  // namespace
