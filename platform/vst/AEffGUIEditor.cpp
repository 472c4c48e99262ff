// The toolkit editor base: registration with the effect, the host's idle, and edit brackets.
#include "platform/vst/AEffGUIEditor.h"

#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/vst/AudioEffectX.h"

// Ties a frame-based editor to its effect and passes idle time, edit brackets and pictures along.
// The constructor registers the editor with the effect and the destructor withdraws it, so a
// non-null effect must outlive the editor.
AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
    // An editor registered since then stays in place.
    if (effect && effect->getEditor() == this) effect->setEditor(nullptr);
}

bool AEffGUIEditor::getRect(ERect** rectangle) {
    *rectangle = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    AEffEditor::open(parent);
    return true;
}

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::setParameter(VstInt32, float) {}

void AEffGUIEditor::beginEdit(VstInt32 index) {
    // The cast gives null for a null effect or one that is no AudioEffectX, and the call is then
    // dropped.
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) host->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index) {
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) host->endEdit(index);
}

bool AEffGUIEditor::snapshot(EditorSnapshot& picture) {
    if (!frame || !picture.pixels) return false;
    const CDrawContext& context = frame->getDrawContext();
    // The pixels are copied as one block without scaling, so both sizes must match exactly.
    if (picture.width != context.width() || picture.height != context.height()) return false;
    std::memcpy(picture.pixels, context.pixels(),
                static_cast<std::size_t>(context.width()) *
                    static_cast<std::size_t>(context.height()) * sizeof(std::uint32_t));
    return true;
}
