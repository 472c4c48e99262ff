// The two paths between controls and engine: a user's edit reaches the engine and the host as
// the centre of its step, and every stored change reaches its control by the next idle.
#include <gtest/gtest.h>

#include "tests/editor/OpenEditor.h"

namespace {

TEST_F(OpenEditor, KnobFramesShareTheRangeInEqualParts) {
    CMyAnimKnob* volume = knob(param::Volume);  // 100 frames
    const struct {
        float value;
        int frame;
    } cases[] = {{0.0f, 0}, {0.5f, 50}, {0.99f, 99}, {1.0f, 99}, {-0.2f, 0}, {0.0099f, 0},
                 {0.01f, 1}};
    for (const auto& c : cases) {
        volume->setValue(c.value);
        EXPECT_EQ(volume->frameIndex(), c.frame) << c.value;
    }
}

TEST_F(OpenEditor, SteppedKnobsShowTheirStep) {
    // The engine stores step k of n as k / n: bend range, 13 steps over 13 frames; tuning, 48
    // steps over 49 frames, whose last frame shows only at 1.0.
    for (const auto& [index, steps] : {std::pair{param::BndRng, 13}, {param::Osc1Tun, 48}}) {
        for (int k = 0; k <= steps; ++k) {
            synth.setParameter(index, static_cast<float>(k) / static_cast<float>(steps));
            editor->idle();
            const int lastFrame = knob(index)->getNumSubPixmaps() - 1;
            EXPECT_EQ(knob(index)->frameIndex(), k < lastFrame ? k : lastFrame)
                << "parameter " << index << " step " << k;
        }
    }
}

TEST_F(OpenEditor, EditSendsTheCentreOfTheStepAndShowsTheStoredStep) {
    struct Case {
        int index;
        float dragged;
        float toHost;
        float stored;
        int frame;
    };
    const Case cases[] = {
        // 0.3 lies in step 3 of 13.
        {param::BndRng, 0.3f, 3.0f / 13.0f + 0.5f / 13.0f, 3.0f / 13.0f, 3},
        // The top of the range is one half step past the last step; the engine clamps it.
        {param::BndRng, 1.0f, 13.0f / 13.0f + 0.5f / 13.0f, 1.0f, 12},
        {param::Osc1Tun, 1.0f, 1.0f + 0.5f / 48.0f, 1.0f, 48},
        // Continuous parameters pass the control's value as it is.
        {param::Cutoff, 0.3f, 0.3f, 0.3f, 30},
    };
    for (const Case& c : cases) {
        RecordingHost::reset();
        CControl* shown = control(c.index);
        shown->setValue(c.dragged);
        editor->valueChanged(nullptr, shown);
        ASSERT_EQ(RecordingHost::automations.size(), 1u);
        EXPECT_EQ(RecordingHost::automations[0].index, c.index);
        EXPECT_FLOAT_EQ(RecordingHost::automations[0].value, c.toHost);
        EXPECT_FLOAT_EQ(synth.getParameter(c.index), c.stored);
        editor->idle();
        EXPECT_FLOAT_EQ(shown->getValue(), c.stored);
        EXPECT_EQ(knob(c.index)->frameIndex(), c.frame);
    }
}

TEST_F(OpenEditor, ProgramChangeMovesEveryControl) {
    synth.setProgram(1);
    editor->idle();
    int moved = 0;
    for (int i = 0; i < kParamCount; ++i) {
        if (!control(i)) continue;
        EXPECT_EQ(control(i)->getValue(), synth.getParameter(i)) << synth.paramInfo(i).name;
        ++moved;
    }
    EXPECT_EQ(moved, 67);
}

TEST_F(OpenEditor, ChangesReachTheControlsOnlyAtIdle) {
    synth.setParameter(param::Cutoff, 0.125f);
    EXPECT_EQ(control(param::Cutoff)->getValue(), 1.0f);
    editor->idle();
    EXPECT_EQ(control(param::Cutoff)->getValue(), 0.125f);
}

TEST_F(OpenEditor, SwitchesAndButtonsShowTheStoredValueNotTheOneTheyAreTold) {
    synth.setParameter(param::Mono, 1.0f);
    synth.setParameter(param::Osc1Frm, 0.75f);
    editor->setParameter(param::Mono, 0.0f);
    editor->setParameter(param::Osc1Frm, 0.0f);
    editor->idle();
    EXPECT_EQ(control(param::Mono)->getValue(), 1.0f);
    EXPECT_EQ(control(param::Osc1Frm)->getValue(), 0.75f);
    // Knobs show the value they are told.
    editor->setParameter(param::Cutoff, 0.5f);
    editor->idle();
    EXPECT_EQ(control(param::Cutoff)->getValue(), 0.5f);
}

TEST_F(OpenEditor, IndicesOutsideTheTableAreIgnored) {
    editor->setParameter(-1, 0.5f);
    editor->setParameter(kParamCount, 0.5f);
    editor->idle();
    for (int i = 0; i < kParamCount; ++i) {
        if (control(i)) {
            EXPECT_EQ(control(i)->getValue(), synth.getParameter(i));
        }
    }
}

TEST_F(OpenEditor, AClosedWindowIgnoresChangesAndShowsThemWhenReopened) {
    editor->close();
    synth.setProgram(2);  // 68 changes with no window
    editor->idle();
    editor->open(nullptr);
    editor->idle();
    for (int i = 0; i < kParamCount; ++i) {
        if (control(i)) {
            EXPECT_EQ(control(i)->getValue(), synth.getParameter(i));
        }
    }
}

}  // namespace
