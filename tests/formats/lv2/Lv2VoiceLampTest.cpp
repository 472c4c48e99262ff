// The voice lamp's output port: each run writes the lamp's state, which the window shows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/support/VoiceLampCourse.h"

namespace {

TEST(Lv2VoiceLamp, EachRunWritesTheLampsState) {
    Lv2Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.activate();
    std::vector<std::pair<int, int>> changes;
    float last = -1.0f;
    for (int block = 0; block < voice_lamp::kBlocks; ++block) {
        rig.runVoiceLampBlock(block);
        if (rig.voiceLamp() != last) changes.emplace_back(block, static_cast<int>(rig.voiceLamp()));
        last = rig.voiceLamp();
    }
    const std::vector<std::pair<int, int>> expected(voice_lamp::kChanges.begin(),
                                                    voice_lamp::kChanges.end());
    EXPECT_EQ(changes, expected);
}

}  // namespace
