// The voice lamp in the window: left out unless the settings file or the host asks for it; when
// shown it follows what the engine hears, each state one frame of its strip over the panel, and
// only its rectangle is drawn again, only when its state changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CVoiceLamp.h"
#include "platform/gui/CBitmap.h"
#include "platform/vst/VoiceLampChoice.h"
#include "tests/editor/OpenEditor.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr CRect kLamp = GUIEditor::kVoiceLampRect;
constexpr int kBlock = 512;
// The controls' views; the lamp, when shown, is one more.
constexpr int kControlViews = 67;

class VoiceLampView : public OpenEditor {
protected:
    // The host asks for the lamp before the window opens, as marlune snapshot does.
    void SetUp() override {
        ASSERT_EQ(synth.vendorSpecific(kVoiceLampChoiceCode, 1, nullptr, 0.0f), 1);
        OpenEditor::SetUp();
    }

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
    int lampViews() {
        int lamps = 0;
        for (int i = 0; i < frame().getNbViews(); ++i)
            lamps += dynamic_cast<CVoiceLamp*>(frame().getView(i)) != nullptr;
        return lamps;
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
    EXPECT_EQ(frame().getNbViews(), kControlViews + 1);
    EXPECT_EQ(lampViews(), 1);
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

// Not asked for, the window is as the product draws it: the controls alone, and the panel where
// the lamp would stand, whatever the engine hears.
class NoVoiceLamp : public VoiceLampView {
protected:
    void SetUp() override { OpenEditor::SetUp(); }
};

TEST_F(NoVoiceLamp, ByDefaultTheWindowIsTheControlsAndThePanel) {
    EXPECT_EQ(frame().getNbViews(), kControlViews);
    EXPECT_EQ(lampViews(), 0);
    play(1, 0.1f);
    editor->idle();
    EXPECT_TRUE(presented().empty());
    const CBitmap* panel = frame().getBackground();
    for (int y = kLamp.top; y < kLamp.bottom; ++y)
        for (int x = kLamp.left; x < kLamp.right; ++x)
            ASSERT_EQ(frame().getDrawContext().pixel(x, y), panel->pixels()[y * 720 + x])
                << x << ", " << y;
}

TEST_F(NoVoiceLamp, TheHostsChoiceTakesEffectAtTheNextOpening) {
    synth.vendorSpecific(kVoiceLampChoiceCode, 1, nullptr, 0.0f);
    EXPECT_EQ(lampViews(), 0);
    editor->close();
    editor->open(nullptr);
    EXPECT_EQ(lampViews(), 1);
    synth.vendorSpecific(kVoiceLampChoiceCode, 0, nullptr, 0.0f);
    editor->close();
    editor->open(nullptr);
    EXPECT_EQ(lampViews(), 0);
    EXPECT_EQ(frame().getNbViews(), kControlViews);
}

struct LampSetting {
    const char* file;  // null: no file at all
    bool shown;
};

TEST(VoiceLampSetting, OnlyVoiceLampOneInTheEditorSectionAsksForIt) {
    const LampSetting cases[] = {
        {nullptr, false},
        {"", false},
        {"[midicc]\nCutoff=74\n", false},
        {"[Editor]\n", false},
        {"[Editor]\nVoiceLamp=0\n", false},
        {"[Editor]\nVoiceLamp=2\n", false},
        {"[Editor]\nVoiceLamp=on\n", false},
        {"[midicc]\nVoiceLamp=1\n", false},
        {"[Editor]\nVoiceLamp=1\n", true},
        {"[midicc]\r\nCutoff=74\r\n[editor]\r\nvoicelamp=1\r\n", true},
    };
    for (const LampSetting& c : cases) {
        const ScratchFolder folder;
        const std::string path = (folder.path() / "Marlune.ini").string();
        if (c.file) folder.write("Marlune.ini", c.file);
        EXPECT_EQ(GUIEditor::voiceLampAskedFor(path.c_str()), c.shown) << (c.file ? c.file : "none");
    }
}

}  // namespace
