// The window's voice lamp, switched on by the settings file beside the copy of the module this
// program loads: one instance plays and draws, so the window shows the lamp its own audio thread
// measures, through the lamp's course, and dark once the host deactivates it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/formats/clap/ClapEditorWindow.h"
#include "tests/support/VoiceLampFeed.h"

namespace {

TEST_F(ClapEditorWindow, TheVoiceLampFollowsWhatTheInstanceHears) {
    const auto shown = [this] { return voice_lamp::centre(window->pixels()); };
    const auto idle = [this](const std::function<bool()>& done) { return idleUntil(done); };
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
        if (change < voice_lamp::kChanges.size() && voice_lamp::kChanges[change].first == block) {
            EXPECT_TRUE(voice_lamp::showsState(voice_lamp::kChanges[change++].second, shown, idle))
                << block;
        }
    }
    EXPECT_EQ(change, voice_lamp::kChanges.size());
    rig.deactivate();
    EXPECT_TRUE(voice_lamp::showsState(0, shown, idle)) << "deactivated";
}

}  // namespace
