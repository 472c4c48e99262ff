// Tempo and song position: one tempo throughout, and changes with the position carried across.
#include <gtest/gtest.h>

#include "io/TempoMap.h"

namespace {

TEST(TempoMap, OneTempoThroughout) {
    const TempoMap map(90.0);
    EXPECT_DOUBLE_EQ(map.bpmAt(0.0), 90.0);
    EXPECT_DOUBLE_EQ(map.bpmAt(100.0), 90.0);
    EXPECT_DOUBLE_EQ(map.quarterNotesAt(2.0), 3.0);  // 1.5 quarter notes a second
}

TEST(TempoMap, DefaultIs120) {
    const TempoMap map;
    EXPECT_DOUBLE_EQ(map.bpmAt(3.0), 120.0);
    EXPECT_DOUBLE_EQ(map.quarterNotesAt(3.0), 6.0);
}

// 120 BPM, 60 from beat 4 (2 s), 240 from beat 6 (4 s).
TEST(TempoMap, ChangesCarryThePosition) {
    const TempoMap map({{0.0, 0.0, 120.0}, {2.0, 4.0, 60.0}, {4.0, 6.0, 240.0}});
    struct Point {
        double seconds, bpm, quarterNotes;
    };
    for (const Point point : {Point{1.0, 120, 2.0}, Point{2.0, 60, 4.0}, Point{3.0, 60, 5.0},
                              Point{4.0, 240, 6.0}, Point{4.5, 240, 8.0}}) {
        SCOPED_TRACE(point.seconds);
        EXPECT_DOUBLE_EQ(map.bpmAt(point.seconds), point.bpm);
        EXPECT_DOUBLE_EQ(map.quarterNotesAt(point.seconds), point.quarterNotes);
    }
}

}  // namespace
