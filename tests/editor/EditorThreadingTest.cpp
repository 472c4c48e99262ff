// The host's audio thread renders and automates every parameter while the user-interface
// thread opens, idles and closes the window: no change may reach a control that close is
// destroying, and every one stored while open reaches its control by the next idle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/GUIEditor.h"
#include "engine/Marlune.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "rigs/RecordingHost.h"

namespace {

TEST(EditorThreading, AutomationOnTheAudioThreadMeetsOpeningAndClosing) {
    Marlune synth(RecordingHost::callback);
    auto* editor = static_cast<GUIEditor*>(synth.getEditor());
    synth.resume();

    std::atomic<bool> done{false};
    std::thread audio([&] {
        float in0[64] = {}, in1[64] = {}, out0[64], out1[64];
        float* inputs[] = {in0, in1};
        float* outputs[] = {out0, out1};
        VstEvents none{};
        float value = 0.0f;
        while (!done.load()) {
            synth.processEvents(&none);
            for (int i = 0; i < kParamCount; ++i) synth.setParameter(i, value);
            synth.processReplacing(inputs, outputs, 64);
            value = value < 1.0f ? value + 0.125f : 0.0f;
        }
    });
    for (int round = 0; round < 300; ++round) {
        editor->open(nullptr);
        for (int idle = 0; idle < 3; ++idle) editor->idle();
        editor->close();
    }
    done.store(true);
    audio.join();
    synth.suspend();

    // With the audio thread stopped, the window shows what was stored last.
    editor->open(nullptr);
    editor->idle();
    for (int i = 0; i < kParamCount; ++i) {
        if (CControl* control = synth.paramInfo(i).control) {
            EXPECT_EQ(control->getValue(), synth.getParameter(i)) << i;
        }
    }
    editor->close();
}

}  // namespace
