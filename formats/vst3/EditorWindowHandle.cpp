// Found through the editor's frame, whose platform window is the system's own when it could
// be made.
#include "formats/vst3/EditorWindowHandle.h"

#include <cstdint>

#include "platform/gui/CFrame.h"
#include "platform/vst/AEffGUIEditor.h"
#include "platform/vst/AudioEffect.h"
#ifdef _WIN32
#include "platform/gui/win32/Win32Window.h"
using SystemWindow = Win32Window;
#else
#include "platform/gui/x11/X11Window.h"
using SystemWindow = X11Window;
#endif

namespace vst3 {

void* editorWindowOf(const EngineInstance& engine) {
    auto* effect = static_cast<AudioEffect*>(engine.effect()->object);
    auto* editor = dynamic_cast<AEffGUIEditor*>(effect->getEditor());
    CFrame* frame = editor ? editor->getFrame() : nullptr;
    auto* window = frame ? dynamic_cast<SystemWindow*>(frame->getPlatformWindow()) : nullptr;
    if (!window) return nullptr;
#ifdef _WIN32
    return window->window();
#else
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->window()));
#endif
}

}  // namespace vst3
