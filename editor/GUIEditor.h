// The instrument's window: the background picture with one control per parameter whose control
// type asks for one, laid out from the parameter records, kept in step with the parameters, and
// passing the user's edits to the engine; and the lamp that shows whether a voice arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/VoiceLamp.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CRect.h"
#include "platform/vst/AEffGUIEditor.h"

class CBitmap;
class CVoiceLamp;
struct ParamInfo;

class GUIEditor : public AEffGUIEditor, public CControlListener {
public:
    static constexpr int kBackgroundBitmap = 227;
    static constexpr int kVoiceLampBitmap = 250;
    // On the mix panel above the voice's solo button, where no control and no printing lies
    // (resources/make_bitmaps.py reads it from here and checks that).
    static constexpr CRect kVoiceLampRect{480, 232, 544, 240};

    GUIEditor(AudioEffect* effect, std::int32_t paramCount, ParamInfo* paramInfos,
              const VoiceLamp& voiceLamp);
    ~GUIEditor() override;

    // Builds the frame and every control, each showing the engine's current value.
    bool open(void* parent) override;
    void close() override;
    // Brings the stored parameter changes to their controls and the lamp's state to the lamp,
    // then redraws what changed.
    void idle() override;

    // Any thread: a stored parameter change, shown at the next idle.
    void setParameter(VstInt32 index, float value) override;
    // The user's edit: the centre of its step to the engine and the host as automation.
    void valueChanged(CDrawContext* context, CControl* control) override;

    bool isOpened() const { return opened.load(std::memory_order_acquire); }

private:
    // The latest change of one parameter waiting for the user-interface thread.
    struct PendingChange {
        std::atomic<float> value{0.0f};
        std::atomic<bool> waiting{false};
    };

    void buildControl(std::int32_t index);
    void applyPendingChanges();
    void showChange(std::int32_t index, float value);

    ParamInfo* paramInfos;
    std::int32_t paramCount;
    const VoiceLamp& voiceLamp;
    CVoiceLamp* lampView = nullptr;  // the frame's, while the window is open
    CBitmap* background = nullptr;
    std::atomic<bool> opened{false};
    std::unique_ptr<PendingChange[]> pending;
};
