// The editor's view in the host's window, the host's frame around it and, on Linux, the host's
// run loop that brings the view its timer calls on the user-interface thread.
#pragma once

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

// Declares the contract between an editor view and the window that holds it, with sizes passed as
// rectangles whose width is right - left and height bottom - top. The host checks the platform
// type, gives the view its frame through setFrame and a parent window through attached, and ends
// the attachment with removed. Requests to change size go the other way, through
// IPlugFrame::resizeView. On Linux, handlers registered with the run loop receive timer ticks and
// file descriptor activity.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

// Platform types arrive as C strings, so compare their characters, not their pointers.
constexpr FIDString kPlatformTypeHWND = "HWND";
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
    // The type decides how parent is read: a window handle for HWND, an X11 window number carried
    // in the pointer for X11EmbedWindowID.
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
    virtual tresult PLUGIN_API removed() = 0;
    virtual tresult PLUGIN_API onWheel(float distance) = 0;
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult PLUGIN_API canResize() = 0;
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

namespace Linux {

class ITimerHandler : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

    virtual void PLUGIN_API onTimer() = 0;
};

class IEventHandler;

class IRunLoop : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, int fd) = 0;
    // Takes no descriptor: the handler pointer alone identifies what to remove, so it must be the
    // one that was registered.
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
    // The second argument is a period, not a rate: 16 gives about 62 calls a second.
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace Linux

static_assert(sizeof(ViewRect) == 16);

}  // namespace vst3
