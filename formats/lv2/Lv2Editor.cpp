// The editor opened into the parent window the host gives, and the engine's host calls of an
// edit gesture turned into the LV2 UI's.
#include "formats/lv2/Lv2Editor.h"

#include "formats/common/EditorWindow.h"
#include "formats/lv2/FeatureData.h"
#include "formats/lv2/PortLayout.h"
#include "platform/vst/VoiceLampState.h"

// Keeps an engine instance whose editor window sits inside the host's parent window, and relays
// values both ways. Port values from the host arrive in portEvent and become engine parameters or
// the lamp's state. The user's edits come back from the engine through automated and touched,
// which pass them to the host's write and touch functions. A parameter's port number is also its
// engine index, so no table stands between the two. The other methods use the engine unchecked,
// relying on create to hand out an editor only once engine and window exist.
std::unique_ptr<Lv2Editor> Lv2Editor::create(LV2UI_Write_Function write,
                                             LV2UI_Controller controller, LV2UI_Widget* widget,
                                             const LV2_Feature* const* features) {
    // The feature's data is the parent window itself.
    void* parent = const_cast<void*>(featureData<void>(features, LV2_UI__parent));
    if (!parent || !write || !widget) return nullptr;
    const auto* touch = featureData<LV2UI_Touch>(features, LV2_UI__touch);
    const auto* resize = featureData<LV2UI_Resize>(features, LV2_UI__resize);

    // Made before the engine, which takes this object as the user of its callbacks. Each early
    // return below destroys it again.
    std::unique_ptr<Lv2Editor> editor(new Lv2Editor(write, controller, touch));
    editor->engine = createEngineInstance(editor.get());
    if (!editor->engine) return nullptr;
    ERect* rect = nullptr;
    if (!editor->engine->dispatch(effEditGetRect, 0, 0, &rect) || !rect) return nullptr;
    // Remembered before the window is checked, so a failure there still closes the editor in the
    // destructor.
    editor->editorOpen = editor->engine->dispatch(effEditOpen, 0, 0, parent) != 0;
    const unsigned long window = editor->editorWindow();
    if (!window) return nullptr;
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(window));
    if (resize)
        resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    return editor;
}

Lv2Editor::Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller host, const LV2UI_Touch* touches)
    : writePort(write), controller(host), touch(touches) {}

Lv2Editor::~Lv2Editor() {
    // Without an engine editorOpen is still false, so a half-made editor gets by here. The members
    // are destroyed after this body, so the engine still exists for the close.
    if (editorOpen) engine->dispatch(effEditClose);
}

unsigned long Lv2Editor::editorWindow() const {
    return editorOpen ? reinterpret_cast<std::uintptr_t>(editorWindowOf(*engine)) : 0;
}

void Lv2Editor::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                          const void* buffer) {
    // Format 0 is LV2's plain float protocol; anything else could not be read as one float.
    if (format != 0 || size != sizeof(float) || !buffer) return;
    const float value = *static_cast<const float*>(buffer);
    if (lv2port::isParameter(port)) engine->setParameter(static_cast<VstInt32>(port), value);
    // The instance's lamp, shown by the window's engine, which never plays; no state: dark.
    if (port == lv2port::kVoiceLamp) {
        // Rounds to the nearest state: 1.6 gives 2, -0.3 gives 0. The range is tested before the
        // cast because converting a float that does not fit is undefined; NaN fails both
        // comparisons and shows as 0.
        const bool state = value > -0.5f && value < kVoiceLampStates - 0.5f;
        engine->dispatch(effVendorSpecific, kVoiceLampShowCode,
                         state ? static_cast<VstIntPtr>(value + 0.5f) : 0);
    }
}

int Lv2Editor::idle() {
    engine->dispatch(effEditIdle);
    return 0;
}

namespace {

bool isPort(VstInt32 index) {
    // The sign is tested first: -1 cast to unsigned would be 4294967295.
    return index >= 0 && lv2port::isParameter(static_cast<std::uint32_t>(index));
}

}  // namespace

VstIntPtr Lv2Editor::automated(VstInt32 index, float value) {
    if (!isPort(index)) return 0;
    writePort(controller, static_cast<std::uint32_t>(index), sizeof(float), 0, &value);
    return 1;
}

VstIntPtr Lv2Editor::touched(VstInt32 index, bool grabbed) const {
    // The touch feature is optional; without it a gesture is answered with 0, while its values
    // still go out through automated.
    if (!isPort(index) || !touch) return 0;
    touch->touch(touch->handle, static_cast<std::uint32_t>(index), grabbed);
    return 1;
}
