// The editor's view in a real X server, opened as a VST3 host opens it: inside the host's window
// it shows what the VST build's editor draws, it idles on the host's run loop only, its controls
// follow the host's values, and a drag reaches the host as beginEdit, performEdit and endEdit,
// also when the run loop only answers the editor's display connection. Switched on, its voice
// lamp follows what the processor reports.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "cli/X11HostWindow.h"
#include "engine/ParamDef.h"
#include "formats/vst3/interfaces/PlugView.h"
#include "host/HostedPlugin.h"
#include "tests/formats/vst3/HostFrame.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VoiceLampFeed.h"
#include "tests/xwindow/Xdotool.h"
#include "tests/xwindow/SameDrawing.h"

using namespace vst3;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 344;
constexpr auto kPatience = std::chrono::seconds(10);
constexpr ParamID kVoiceParam = 2000;

class Vst3Editor : public testing::Test {
protected:
    // The bundle's module, or the one at modulePath.
    explicit Vst3Editor(const std::string& modulePath = {}) : rig(Vst3Rig::kRate, modulePath) {}

    void SetUp() override {
        std::string error;
        window = X11HostWindow::create(kWidth, kHeight, "Marlune VST3 under test", error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(window->waitUntilMapped(kPatience));
        vst = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
        ASSERT_TRUE(vst) << error;
        vst->open();
        ASSERT_TRUE(vst->openEditor(nullptr));  // offscreen: the drawing to compare with
        ASSERT_TRUE(rig.ready());
        view = ComPtr<IPlugView>(rig.edit().createView("editor"));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(frame.get()), kResultOk);
        ASSERT_EQ(view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    }

    void TearDown() override {
        if (view) {
            view->removed();
            view->setFrame(nullptr);
        }
        if (vst) vst->closeEditor();
    }

    // The host's loop turning until done (or the give-up bound); with timers false it answers
    // only the descriptors registered with it, with descriptors false not even those.
    bool idleUntil(const std::function<bool()>& done, bool timers = true, bool descriptors = true) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            window->processEvents();
            if (timers) frame->fire();
            if (descriptors) frame->dispatch();
            vst->idleEditor();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Idles until the screen shows what the VST build's editor has drawn.
    bool showsTheVstDrawing(bool timers = true, bool descriptors = true) {
        return idleUntil([this] { return showsTheDrawingOf(*vst, *window); }, timers, descriptors);
    }

    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<HostedPlugin> vst;
    Vst3Rig rig;
    ComPtr<HostFrame> frame = ComPtr<HostFrame>::make();
    ComPtr<IPlugView> view;
};

TEST_F(Vst3Editor, ShowsTheEditorInTheHostsWindowIdledByItsRunLoop) {
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, kWidth);
    EXPECT_EQ(size.bottom - size.top, kHeight);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    ASSERT_EQ(frame->timers.size(), 1u);
    EXPECT_EQ(frame->timers[0].milliseconds, 16u);
    // The editor's display connection, a socket of its own (the host's window has another).
    ASSERT_EQ(frame->handlers.size(), 1u);
    struct stat described {};
    ASSERT_EQ(fstat(frame->handlers[0].fd, &described), 0);
    EXPECT_TRUE(S_ISSOCK(described.st_mode));
    EXPECT_TRUE(showsTheVstDrawing());

    // One editor at a time; removed, the view leaves the run loop.
    ComPtr<IPlugView> second(rig.edit().createView("editor"));
    ASSERT_TRUE(second);
    EXPECT_NE(second->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_EQ(second->setFrame(frame.get()), kResultOk);
    EXPECT_EQ(second->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(frame->timers.size(), 1u);
    EXPECT_EQ(frame->handlers.size(), 1u);
    EXPECT_EQ(second->removed(), kResultOk);
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_EQ(view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
}

TEST_F(Vst3Editor, TheHostsValuesMoveItsControls) {
    ASSERT_TRUE(showsTheVstDrawing());
    const std::vector<std::uint32_t> before = window->pixels();
    rig.edit().setParamNormalized(param::Cutoff, 0.0);
    vst->setParameter(param::Cutoff, 0.0f);
    EXPECT_TRUE(showsTheVstDrawing());
    EXPECT_NE(window->pixels(), before);
    EXPECT_TRUE(rig.handler().edits.empty());  // the host's own change is not sent back to it
}

// A frame given to a view already attached: the view idles as it starts watching its connection,
// so what waited meanwhile (a value the host set) is drawn before any timer fires or event
// arrives.
TEST_F(Vst3Editor, IdlesAtOnceWhenItGetsItsRunLoop) {
    ASSERT_TRUE(showsTheVstDrawing());
    ASSERT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_TRUE(frame->timers.empty());
    rig.edit().setParamNormalized(param::Cutoff, 0.0);
    vst->setParameter(param::Cutoff, 0.0f);
    ASSERT_EQ(view->setFrame(frame.get()), kResultOk);
    EXPECT_EQ(frame->timers.size(), 1u);
    EXPECT_EQ(frame->handlers.size(), 1u);
    EXPECT_TRUE(showsTheVstDrawing(false, false));
}

// The module copied into a folder of its own with a settings file that switches the lamp on.
struct LampModuleFolder {
    LampModuleFolder() {
        std::filesystem::copy_file(MARLUNE_VST3_MODULE, module);
        folder.write("Marlune.ini", "[Editor]\nVoiceLamp=1\n");
    }
    ScratchFolder folder;
    std::filesystem::path module = folder.path() / "Marlune.so";
};

class Vst3EditorLamp : private LampModuleFolder, public Vst3Editor {
protected:
    Vst3EditorLamp() : Vst3Editor(module.string()) {}
};

// The host passes what the processor reports on to the controller, as hosts pass output
// parameters; the window's lamp, on an engine that never plays, shows it.
TEST_F(Vst3EditorLamp, TheLampShowsWhatTheProcessorReports) {
    const auto shown = [this] { return voice_lamp::centre(window->pixels()); };
    const auto idle = [this](const std::function<bool()>& done) { return idleUntil(done); };
    std::vector<int> states;
    for (int block = 0; block < voice_lamp::kBlocks; ++block) {
        ASSERT_EQ(rig.runVoiceLampBlock(block), kResultOk);
        const PointQueue* reported = rig.outputChanges().queueOf(kVoiceParam);
        if (!reported || reported->all().empty()) continue;
        const ParamValue value = reported->all().back().second;
        rig.edit().setParamNormalized(kVoiceParam, value);
        states.push_back(static_cast<int>(value * 2 + 0.5));  // Off, Voice, No voice: 0, 1/2, 1
        EXPECT_TRUE(voice_lamp::showsState(states.back(), shown, idle)) << block;
    }
    EXPECT_EQ(states, voice_lamp::courseStates());
}

// One row with the run loop's timer and its watch on the display connection, one with the watch
// alone: the connection brings the editor its first paint and the drag's events by itself.
class Vst3EditorDrag : public Vst3Editor, public testing::WithParamInterface<bool> {};

TEST_P(Vst3EditorDrag, IsBeginEditPerformEditsAndEndEdit) {
    const bool timers = GetParam();
    ASSERT_TRUE(showsTheVstDrawing(timers));
    std::vector<Edit>& edits = rig.handler().edits;
    // The cutoff knob's centre; 50 pixels down of the 200 for the whole range.
    ASSERT_TRUE(xdotool("mousemove 288 96 mousedown 1 mousemove 288 121 mousemove 288 146"));
    ASSERT_TRUE(idleUntil([&] { return edits.size() >= 2; }, timers));
    ASSERT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(idleUntil([&] { return !edits.empty() && edits.back().kind == Edit::End; }, timers));
    EXPECT_EQ(edits.front(), (Edit{Edit::Begin, param::Cutoff, 0.0}));
    EXPECT_EQ(edits.back(), (Edit{Edit::End, param::Cutoff, 0.0}));
    for (std::size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i].kind, Edit::Perform);
        EXPECT_EQ(edits[i].id, static_cast<ParamID>(param::Cutoff));
    }
    EXPECT_FLOAT_EQ(static_cast<float>(edits[edits.size() - 2].value), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.edit().getParamNormalized(param::Cutoff)), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(RunLoop, Vst3EditorDrag, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "TimerAndConnection" : "ConnectionAlone";
                         });

}  // namespace
