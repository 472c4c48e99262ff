// The voice lamp in the window: it follows what the engine hears, each state one frame of its
// strip over the panel, and only its rectangle is drawn again, only when its state changes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/CBitmap.h"
#include "tests/editor/OpenEditor.h"

namespace {

constexpr CRect kLamp = GUIEditor::kVoiceLampRect;
constexpr int kBlock = 512;

class VoiceLampView : public OpenEditor {
protected:
    // Blocks of the host's input at this level, both channels.
    void play(int blocks, float level) {
        std::vector<float> left(kBlock, level), right(kBlock, level), out0(kBlock), out1(kBlock);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        for (int b = 0; b < blocks; ++b) synth.processReplacing(inputs, outputs, kBlock);
    }
    void pressKey() {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof(note);
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 60;
        note.midiData[2] = 100;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        synth.processEvents(&events);
    }
    // The lamp's rectangle shows frame `state` of the strip, its white leaving the panel.
    testing::AssertionResult shows(int state) {
        auto* strip = new CBitmap(GUIEditor::kVoiceLampBitmap);
        const CBitmap* panel = frame().getBackground();
        int white = 0, mismatched = 0;
        for (int y = 0; y < kLamp.height(); ++y)
            for (int x = 0; x < kLamp.width(); ++x) {
                const std::uint32_t lamp =
                    strip->pixels()[(state * kLamp.height() + y) * kLamp.width() + x];
                const bool clear = (lamp & 0xFFFFFF) == 0xFFFFFF;
                white += clear;
                const std::uint32_t expected =
                    clear ? panel->pixels()[(kLamp.top + y) * 720 + kLamp.left + x] : lamp;
                mismatched +=
                    frame().getDrawContext().pixel(kLamp.left + x, kLamp.top + y) != expected;
            }
        strip->forget();
        if (white == 0) return testing::AssertionFailure() << "the strip leaves nothing clear";
        if (mismatched) return testing::AssertionFailure() << mismatched << " pixels differ";
        return testing::AssertionSuccess();
    }
};

TEST_F(VoiceLampView, IsDarkAtFirstAndStaysOffEveryControl) {
    EXPECT_TRUE(shows(VoiceLamp::kIdle));
    for (int i = 0; i < kParamCount; ++i) {
        if (!control(i)) continue;
        EXPECT_FALSE(control(i)->getViewSize().overlaps(kLamp)) << i;
    }
}

TEST_F(VoiceLampView, LightsWhileAVoiceArrivesAndRedrawsOnlyOnAChange) {
    play(1, 0.1f);
    editor->idle();
    EXPECT_EQ(presented(), std::vector<CRect>{kLamp});
    EXPECT_TRUE(shows(VoiceLamp::kVoice));
    presented().clear();
    play(1, 0.1f);
    editor->idle();
    EXPECT_TRUE(presented().empty());
    // 300 ms are 13230 frames: 25 blocks of 512 still hold it, the 26th passes it.
    play(25, 0.0f);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kVoice));
    play(1, 0.0f);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kIdle));
}

TEST_F(VoiceLampView, WarnsWhenAHeldNoteFindsNoVoiceForASecond) {
    // The first block plays the note; from the next the key is held. A second is 44100 frames:
    // 86 blocks of 512 are 44032 frames, 87 are 44544.
    pressKey();
    play(1 + 86, 0.0f);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kIdle));
    play(1, 0.0f);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kNoVoice));
    play(1, 0.1f);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kVoice));
}

TEST_F(VoiceLampView, GoesDarkWhenTheHostSuspendsAndReopensAsTheEngineHears) {
    play(1, 0.1f);
    editor->close();
    editor->open(nullptr);
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kVoice));
    synth.suspend();
    editor->idle();
    EXPECT_TRUE(shows(VoiceLamp::kIdle));
}

}  // namespace
