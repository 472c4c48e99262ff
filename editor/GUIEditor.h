// The instrument's window: the background picture with one control per parameter whose control
// type asks for one, laid out from the parameter records, kept in step with the parameters, and
// passing the user's edits to the engine; and, when the musician asks for it, the lamp that
// shows whether a voice arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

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

    // settingsPath names the settings file whose [Editor] VoiceLamp asks for the lamp.
    GUIEditor(AudioEffect* effect, std::int32_t paramCount, ParamInfo* paramInfos,
              const VoiceLamp& voiceLamp, const char* settingsPath);
    ~GUIEditor() override;

    // Whether the settings file asks for the voice lamp: VoiceLamp=1 in its [Editor] section.
    // Any other value, or no key, section or file, leaves the window without it.
    static bool voiceLampAskedFor(const char* settingsPath);
    // Any thread: the lamp shown or not from the next opening on, whatever the file says.
    void chooseVoiceLamp(bool shown);

    // Builds the frame and every control, each showing the engine's current value, and the
    // voice lamp when it is asked for; the settings file is read here, on the window's thread.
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
    void buildVoiceLamp();
    void applyPendingChanges();
    void showChange(std::int32_t index, float value);

    ParamInfo* paramInfos;
    std::int32_t paramCount;
    const VoiceLamp& voiceLamp;
    std::string settingsFile;
    enum LampChoice : std::int32_t { kLampAsTheFileSays, kLampHidden, kLampShown };
    std::atomic<std::int32_t> lampChoice{kLampAsTheFileSays};
    CVoiceLamp* lampView = nullptr;  // the frame's, while the window is open with the lamp
    CBitmap* background = nullptr;
    std::atomic<bool> opened{false};
    std::unique_ptr<PendingChange[]> pending;
};
