// The editor's Win32 child window: the host's message loop brings its messages, so there is no
// descriptor to watch.
#include <windows.h>

#include "formats/clap/EditorWindowWatch.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/win32/Win32Window.h"

namespace {

class Win32EditorWatch : public EditorWindowWatch {
public:
    explicit Win32EditorWatch(HWND editorWindow) : window(editorWindow) {}

    int eventFd() const override { return -1; }
    void drain() override {}
    bool setVisible(bool visible) override {
        ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
        return IsWindow(window) != 0;
    }

private:
    HWND window;
};

}  // namespace

std::unique_ptr<EditorWindowWatch> EditorWindowWatch::attach(CFrame& frame) {
    const auto* editorWindow = dynamic_cast<const Win32Window*>(frame.getPlatformWindow());
    if (!editorWindow || !editorWindow->window()) return nullptr;
    return std::make_unique<Win32EditorWatch>(editorWindow->window());
}
