// Ardour's order: the view made, given its frame, attached to the parent; on close removed, then
// its frame taken away. The frame's run loop fires the timer and answers readable descriptors.
#include "formats/vst3/interfaces/PlugView.h"
#include "tests/formats/editors/EditorUnderTest.h"
#include "tests/formats/vst3/HostFrame.h"
#include "tests/formats/vst3/Vst3Rig.h"

using namespace vst3;

namespace {

class Vst3EditorUnderTest : public EditorUnderTest {
public:
    bool open(Window parent) override {
        if (!rig.ready()) return false;
        view = ComPtr<IPlugView>(rig.edit().createView("editor"));
        return view && view->setFrame(frame.get()) == kResultOk &&
               view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) ==
                   kResultOk;
    }

    void idle() override {
        frame->fire();
        frame->dispatch();
    }

    std::vector<int> watched() override {
        std::vector<int> fds;
        for (const HostFrame::Watch& watch : frame->handlers) fds.push_back(watch.fd);
        return fds;
    }

    void close() override {
        view->removed();
        view->setFrame(nullptr);
    }

private:
    Vst3Rig rig;
    ComPtr<HostFrame> frame = ComPtr<HostFrame>::make();
    ComPtr<IPlugView> view;
};

}  // namespace

std::unique_ptr<EditorUnderTest> vst3Editor() { return std::make_unique<Vst3EditorUnderTest>(); }
