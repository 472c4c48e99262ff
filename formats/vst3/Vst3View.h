// The editor's view: the engine's editor opened as a child of the host's window, of a fixed
// size, idled about 60 times a second on the user-interface thread (the host's run loop's timer
// on Linux, a window timer on Windows); no thread of our own. On Linux the run loop also watches
// the editor's display connection, so that mouse events are handled as they arrive rather than
// at the next timer.
#pragma once

#include "formats/vst3/ComObject.h"
#include "formats/vst3/EventHandler.h"
#include "formats/vst3/interfaces/PlugView.h"

namespace vst3 {

class Vst3Controller;

#ifdef _WIN32
using ViewObject = ComObject<IPlugView>;
#else
using ViewObject = ComObject<IPlugView, Linux::ITimerHandler, Linux::IEventHandler>;
#endif

class Vst3View final : public ViewObject {
public:
    static constexpr uint64 kIdleMilliseconds = 16;

    // Keeps the controller, and with it the editor's engine, while the view lives.
    explicit Vst3View(Vst3Controller& owner);

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API onWheel(float distance) override;
    tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API getSize(ViewRect* size) override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API onFocus(TBool state) override;
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
    tresult PLUGIN_API canResize() override;
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;

#ifndef _WIN32
    void PLUGIN_API onTimer() override;
    void PLUGIN_API onFDIsSet(int fd) override;
#endif
    void idle();

private:
    ~Vst3View() override;

    void startIdle();
    void stopIdle();

    Vst3Controller& controller;
    IPlugFrame* hostFrame = nullptr;
    void* window = nullptr;  // the editor's own system window while attached
#ifndef _WIN32
    Linux::IRunLoop* runLoop = nullptr;
    bool watching = false;  // the display connection is registered with runLoop
#endif
};

}  // namespace vst3
