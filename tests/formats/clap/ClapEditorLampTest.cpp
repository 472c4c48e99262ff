// The window's voice lamp, switched on by the settings file beside the copy of the module this
// program loads: one instance plays and draws, so the window shows the lamp its own audio thread
// measures, through the lamp's course, and dark once the host deactivates it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>

#include "tests/formats/clap/ClapEditorWindow.h"
#include "tests/support/VoiceLampCourse.h"
#include "tests/support/VoiceLampFeed.h"

namespace {

TEST_F(ClapEditorWindow, TheVoiceLampFollowsWhatTheInstanceHears) {
    const auto shown = [this] { return voice_lamp::centre(window->pixels()); };
    const auto showing = [&](int block, std::uint32_t meant) {
        EXPECT_TRUE(idleUntil([&] { return shown() == meant; }))
            << block << ": 0x" << std::hex << shown() << " shown, 0x" << meant << " meant";
    };
    ASSERT_TRUE(rig.activate());
    InputEvents events;
    std::size_t change = 0;
    for (int block = 0; block < voice_lamp::kBlocks; ++block) {
        const bool voiced = block == voice_lamp::kVoiceBlock;
        events.clear();
        if (voiced) {
            const auto& key = voice_lamp::kMiddleC;
            events.add(midiEvent(0, key[0], key[1], key[2]));
        }
        for (int c = 0; c < 2; ++c)
            std::fill_n(rig.input(c), voice_lamp::kBlockFrames,
                        voiced ? voice_lamp::kVoiceLevel : 0.0f);
        rig.process(voice_lamp::kBlockFrames, events);
        if (change < voice_lamp::kChanges.size() && voice_lamp::kChanges[change].first == block)
            showing(block, voice_lamp::kColours[voice_lamp::kChanges[change++].second]);
    }
    EXPECT_EQ(change, voice_lamp::kChanges.size());
    rig.deactivate();
    showing(voice_lamp::kBlocks, voice_lamp::kDark);
}

}  // namespace
