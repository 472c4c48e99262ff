// Building the window from the parameter records, and the paths between controls and engine.
//
// Parameter changes arrive on whatever thread the host uses, the audio thread among them, while
// the user-interface thread may be closing the window and destroying its controls. So a change
// never touches a control: it is stored as the parameter's pending value, and idle, on the
// user-interface thread, moves the pending values into the controls before it redraws.
#include "editor/GUIEditor.h"

#include <cmath>

#include "editor/CMyAnimKnob.h"
#include "editor/CVoiceLamp.h"
#include "engine/ParamInfo.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CHorizontalSwitch.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CVerticalSlider.h"
#include "platform/gui/CVerticalSwitch.h"
#include "platform/os/PrivateProfile.h"
#include "platform/vst/AudioEffect.h"

namespace {

enum ControlType : std::int32_t {
    kOnOffButton = 1,
    kVerticalSlider = 2,
    kKnob = 5,
    kKnobAlso = 6,
    kKnobToo = 7,
    kHorizontalSwitch = 11,
    kVerticalSwitch = 12,
};

bool isKnob(std::int32_t type) {
    return type == kKnob || type == kKnobAlso || type == kKnobToo;
}

float radians(std::int32_t degrees) {
    return static_cast<float>(degrees) * 3.14159265f / 180.0f;
}

}  // namespace

GUIEditor::GUIEditor(AudioEffect* owner, std::int32_t count, ParamInfo* records,
                     const VoiceLamp& lamp, const char* settingsPath)
    : AEffGUIEditor(owner),
      paramInfos(records),
      paramCount(count),
      voiceLamp(lamp),
      settingsFile(settingsPath ? settingsPath : "") {
    pending = std::make_unique<PendingChange[]>(static_cast<std::size_t>(paramCount));
    for (std::int32_t i = 0; i < paramCount; ++i) paramInfos[i].control = nullptr;
    background = new CBitmap(kBackgroundBitmap);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(background->getHeight());
    rect.right = static_cast<VstInt16>(background->getWidth());
}

GUIEditor::~GUIEditor() {
    close();  // hosts close the window first; this only guards against one that does not
    background->forget();
    background = nullptr;
}

bool GUIEditor::open(void* parent) {
    if (frame) close();  // a second open without a close replaces the window, never leaks it
    AEffGUIEditor::open(parent);
    // What was pending belongs to a former window; the new controls start from the values.
    for (std::int32_t i = 0; i < paramCount; ++i) pending[i].waiting.store(false);
    frame = new CFrame({0, 0, background->getWidth(), background->getHeight()}, parent, this);
    frame->setBackground(background);
    for (std::int32_t i = 0; i < paramCount; ++i) buildControl(i);
    const std::int32_t choice = lampChoice.load(std::memory_order_acquire);
    if (choice == kLampAsTheFileSays ? voiceLampAskedFor(settingsFile.c_str())
                                     : choice == kLampShown)
        buildVoiceLamp();
    opened.store(true, std::memory_order_release);
    return true;
}

bool GUIEditor::voiceLampAskedFor(const char* settingsPath) {
    return getPrivateProfileInt("Editor", "VoiceLamp", 0, settingsPath) == 1;
}

void GUIEditor::chooseVoiceLamp(bool shown) {
    lampChoice.store(shown ? kLampShown : kLampHidden, std::memory_order_release);
}

void GUIEditor::buildVoiceLamp() {
    auto* strip = new CBitmap(kVoiceLampBitmap);
    lampView = new CVoiceLamp(kVoiceLampRect, strip);
    lampView->setState(voiceLamp.state());
    frame->addView(lampView);
    strip->forget();
}

void GUIEditor::buildControl(std::int32_t i) {
    ParamInfo& info = paramInfos[i];
    const std::int32_t x = info.x;
    const std::int32_t y = info.y;
    const float current = effect->getParameter(i);
    const CRect placed{x, y, x + info.width, y + info.height};

    if (info.controlType == kOnOffButton) {
        auto* strip = new CBitmap(info.bitmapId);
        // The picture holds the off image above the on image, and gives the button its size.
        auto* button = new COnOffButton({x, y, x + strip->getWidth(), y + strip->getHeight() / 2},
                                        this, i, strip, 0);
        info.control = button;
        button->setTransparency(true);
        button->setValue(current);
        button->setDefaultValue(info.defaultValue);
        frame->addView(button);
        strip->forget();
        setParameter(i, effect->getParameter(i));
    } else if (info.controlType == kVerticalSlider) {
        // Without a picture of its own the slider shows the window background beneath it.
        const bool ownPicture = info.bitmapId != 0;
        CBitmap* picture = ownPicture ? new CBitmap(info.bitmapId) : nullptr;
        auto* handle = new CBitmap(info.handleBitmapId);
        const std::int32_t travelHeight = ownPicture ? picture->getHeight() : info.height;
        const CPoint offset =
            ownPicture ? CPoint{info.backgroundOffset[0], info.backgroundOffset[1]} : CPoint{x, y};
        auto* slider =
            new CVerticalSlider(placed, this, i, y, y + travelHeight - handle->getHeight() - 1,
                                handle, ownPicture ? picture : background, offset, kBottom);
        info.control = slider;
        slider->setOffsetHandle({0, 0});
        slider->setValue(current);
        slider->setDefaultValue(info.defaultValue);
        frame->addView(slider);
        if (picture) picture->forget();
        handle->forget();
    } else if (isKnob(info.controlType) && info.frameHeight > 0) {
        auto* strip = new CBitmap(info.bitmapId);
        auto* knob = new CMyAnimKnob(placed, this, i, strip->getHeight() / info.frameHeight,
                                     info.frameHeight, strip, {0, 0});
        info.control = knob;
        frame->addView(knob);
        knob->setTransparency(true);
        knob->setStartAngle(radians(info.startAngle));
        knob->setRangeAngle(radians(info.rangeAngle));
        knob->setValue(current);
        knob->setDefaultValue(info.defaultValue);
        // A wheel notch turns a stepped knob by one step.
        if (info.steps != 0) knob->setWheelInc(1.0f / static_cast<float>(info.steps));
        strip->forget();
    } else if ((info.controlType == kHorizontalSwitch || info.controlType == kVerticalSwitch) &&
               info.frameHeight > 0) {
        auto* strip = new CBitmap(info.bitmapId);
        const std::int32_t frames = strip->getHeight() / info.frameHeight;
        CControl* control;
        if (info.controlType == kHorizontalSwitch)
            control = new CHorizontalSwitch(placed, this, i, frames, info.frameHeight, frames,
                                            strip, {0, 0});
        else
            control = new CVerticalSwitch(placed, this, i, frames, info.frameHeight, frames, strip,
                                          {0, 0});
        info.control = control;
        control->setValue(current);
        control->setDefaultValue(info.defaultValue);
        frame->addView(control);
        strip->forget();
    }
}

void GUIEditor::close() {
    opened.store(false, std::memory_order_release);
    if (frame) {
        lampView = nullptr;
        delete frame;
        frame = nullptr;
    }
    AEffGUIEditor::close();
}

void GUIEditor::idle() {
    if (!frame) return;
    applyPendingChanges();
    if (lampView) lampView->setState(voiceLamp.state());
    AEffGUIEditor::idle();
}

void GUIEditor::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= paramCount) return;
    pending[index].value.store(value, std::memory_order_relaxed);
    pending[index].waiting.store(true, std::memory_order_release);
}

void GUIEditor::applyPendingChanges() {
    for (std::int32_t i = 0; i < paramCount; ++i)
        if (pending[i].waiting.exchange(false, std::memory_order_acq_rel))
            showChange(i, pending[i].value.load(std::memory_order_relaxed));
}

void GUIEditor::showChange(std::int32_t index, float value) {
    CControl* control = paramInfos[index].control;
    if (!control) return;
    const std::int32_t type = paramInfos[index].controlType;
    if (type == kOnOffButton || type == kVerticalSlider || type == kHorizontalSwitch ||
        type == kVerticalSwitch)
        control->setValue(effect->getParameter(index));
    else if (isKnob(type))
        control->setValue(value);
}

void GUIEditor::valueChanged(CDrawContext*, CControl* control) {
    const auto index = static_cast<std::int32_t>(control->getTag());
    float v = control->getValue();
    const std::int32_t steps = paramInfos[index].steps;
    if (steps != 0) {
        // The centre of the step: the engine snaps it down to the step, the host is told it.
        const float s = static_cast<float>(steps);
        const float k = std::trunc(v * s);
        v = k / s + 0.5f / s;
    }
    control->setValue(v);
    effect->setParameterAutomated(index, v);
}
