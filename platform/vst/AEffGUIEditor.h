// The editor base of a plug-in with a toolkit window: the window rectangle, the frame while the
// window is open, the knob mode, and the edits its controls bracket for the host.
#pragma once

#include "platform/gui/VSTGUIEditorInterface.h"
#include "platform/vst/AEffEditor.h"
#include "platform/vst/EditorSnapshot.h"

class CFrame;

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    // Registers itself as the effect's editor.
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    AEffGUIEditor(const AEffGUIEditor&) = delete;
    AEffGUIEditor& operator=(const AEffGUIEditor&) = delete;

    bool getRect(ERect** rectangle) override;
    bool open(void* parent) override;
    void idle() override;
    bool setKnobMode(VstInt32 mode) override;
    // Called for every stored parameter change; the toolkit's editor ignores them.
    virtual void setParameter(VstInt32 index, float value);
    void beginEdit(VstInt32 index) override;
    void endEdit(VstInt32 index) override;
    VstInt32 getKnobMode() const override { return knobMode; }

    // The open window's frame; null while closed.
    CFrame* getFrame() const { return frame; }
    // Copies the open window's pixels as last drawn.
    bool snapshot(EditorSnapshot& picture);

protected:
    ERect rect{};
    CFrame* frame = nullptr;
    VstInt32 knobMode = kCircularMode;
};
