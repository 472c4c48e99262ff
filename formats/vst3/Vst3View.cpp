// The view asks its controller for the editor; only the idle timer differs between systems.
#include "formats/vst3/Vst3View.h"

#include <cstring>

#include "formats/vst3/Vst3Controller.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vst3 {

namespace {

#ifdef _WIN32
constexpr FIDString kPlatformType = kPlatformTypeHWND;

// The timer's id is the view itself.
void CALLBACK idleTimer(HWND, UINT, UINT_PTR id, DWORD) {
    reinterpret_cast<Vst3View*>(id)->idle();
}
#else
constexpr FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

bool sameSize(const ViewRect& a, const ViewRect& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

}  // namespace

Vst3View::Vst3View(Vst3Controller& owner) : controller(owner) {
    controller.addRef();
}

Vst3View::~Vst3View() {
    removed();
    if (hostFrame) hostFrame->release();
    controller.release();
}

tresult PLUGIN_API Vst3View::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3View::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    if (window) return kResultFalse;
    window = controller.openEditor(parent);
    if (!window) return kResultFalse;
    startIdle();
    return kResultOk;
}

tresult PLUGIN_API Vst3View::removed() {
    if (!window) return kResultFalse;
    stopIdle();
    controller.closeEditor();
    window = nullptr;
    return kResultOk;
}

// The editor's own window takes the mouse and keys from the system.
tresult PLUGIN_API Vst3View::onWheel(float) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3View::onKeyDown(char16, int16, int16) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3View::onKeyUp(char16, int16, int16) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3View::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    return controller.editorSize(*size) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Vst3View::onSize(ViewRect* newSize) {
    ViewRect own{};
    if (!newSize || !controller.editorSize(own)) return kInvalidArgument;
    return sameSize(*newSize, own) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Vst3View::onFocus(TBool) {
    return kResultOk;
}

tresult PLUGIN_API Vst3View::setFrame(IPlugFrame* frame) {
    stopIdle();
    if (frame) frame->addRef();
    if (hostFrame) hostFrame->release();
    hostFrame = frame;
    if (window) startIdle();
    return kResultOk;
}

tresult PLUGIN_API Vst3View::canResize() {
    return kResultFalse;
}

tresult PLUGIN_API Vst3View::checkSizeConstraint(ViewRect* rect) {
    ViewRect own{};
    if (!rect || !controller.editorSize(own)) return kInvalidArgument;
    rect->right = rect->left + own.right - own.left;
    rect->bottom = rect->top + own.bottom - own.top;
    return kResultOk;
}

void Vst3View::idle() {
    controller.idleEditor();
}

#ifdef _WIN32
void Vst3View::startIdle() {
    if (window)
        SetTimer(static_cast<HWND>(window), reinterpret_cast<UINT_PTR>(this),
                 static_cast<UINT>(kIdleMilliseconds), idleTimer);
}

void Vst3View::stopIdle() {
    if (window) KillTimer(static_cast<HWND>(window), reinterpret_cast<UINT_PTR>(this));
}
#else
void PLUGIN_API Vst3View::onTimer() {
    idle();
}

// Events waiting on the editor's connection: the idle reads them all and redraws what they moved.
// A connection the server cut stays readable at its end forever: the loop stops watching it.
void PLUGIN_API Vst3View::onFDIsSet(int) {
    idle();
    if (watching && controller.editorConnection() < 0) {
        runLoop->unregisterEventHandler(this);
        watching = false;
    }
}

// The host's run loop comes with its frame; a host without one leaves the editor unidled. The
// timer stays for the redraws of the host's own changes, which bring no events; a loop that
// refuses the connection leaves the timer alone to read them.
void Vst3View::startIdle() {
    void* found = nullptr;
    if (runLoop || !hostFrame ||
        hostFrame->queryInterface(Linux::IRunLoop::iid.bytes, &found) != kResultOk || !found)
        return;
    runLoop = static_cast<Linux::IRunLoop*>(found);
    runLoop->registerTimer(this, kIdleMilliseconds);
    const int connection = controller.editorConnection();
    watching = connection >= 0 && runLoop->registerEventHandler(this, connection) == kResultOk;
    // Events the connection read before the watch began wait in its queue, where the descriptor
    // no longer shows them.
    if (watching) idle();
}

void Vst3View::stopIdle() {
    if (!runLoop) return;
    if (watching) runLoop->unregisterEventHandler(this);
    watching = false;
    runLoop->unregisterTimer(this);
    runLoop->release();
    runLoop = nullptr;
}
#endif

}  // namespace vst3
