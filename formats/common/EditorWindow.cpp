// Found through the editor's frame, whose platform window is the system's own when it could
// be made.
#include "formats/common/EditorWindow.h"

#include <cstdint>

#include "platform/vst/AEffGUIEditor.h"
#include "platform/vst/AudioEffect.h"
#ifdef _WIN32
#include "platform/gui/win32/Win32Window.h"
using SystemWindow = Win32Window;
#else
#include "platform/gui/x11/X11Window.h"
using SystemWindow = X11Window;
#endif

namespace {

// Follows the chain from the engine's AEffect to its AudioEffect, editor, frame and platform
// window, and hands out the window or its connection. This step yields null both without a frame
// and when the platform window is of another kind, which the dynamic_cast detects.
SystemWindow* systemWindowOf(const EngineInstance& engine) {
    CFrame* frame = editorFrameOf(engine);
    return frame ? dynamic_cast<SystemWindow*>(frame->getPlatformWindow()) : nullptr;
}

}  // namespace

CFrame* editorFrameOf(const EngineInstance& engine) {
    // object is an untyped pointer, so this cast checks nothing and relies on an AudioEffect
    // pointer having been stored there.
    auto* effect = static_cast<AudioEffect*>(engine.effect()->object);
    auto* editor = dynamic_cast<AEffGUIEditor*>(effect->getEditor());
    return editor ? editor->getFrame() : nullptr;
}

void* editorWindowOf(const EngineInstance& engine) {
    SystemWindow* window = systemWindowOf(engine);
    if (!window) return nullptr;
#ifdef _WIN32
    return window->window();
#else
    // An X11 id is an integer; going through uintptr_t brings it to pointer size first.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->window()));
#endif
}

int editorConnectionOf(const EngineInstance& engine) {
#ifdef _WIN32
    (void)engine;
    return -1;
#else
    SystemWindow* window = systemWindowOf(engine);
    return window ? window->connectionFd() : -1;
#endif
}
