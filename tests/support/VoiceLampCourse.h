// The lamp's course that the format tests play through an instance, derived by hand from its
// rules, in blocks of 512 frames at 44100 Hz: one silent block (dark), a block of voice at
// -12 dBFS with middle C pressed in it (lit), then silence under the key. The voice lights the
// lamp for 300 ms, 13230 frames: 25 silent blocks (12800 frames) later it is lit, 26 (13312) dark.
// The key, held from the first silent block on, gives the warning once held 44100 frames: not
// after 86 silent blocks (44032), after 87 (44544).
#pragma once

#include <array>
#include <utility>

namespace voice_lamp {

constexpr int kBlockFrames = 512;
constexpr float kVoiceLevel = 0.25f;
constexpr std::array<unsigned char, 3> kMiddleC{0x90, 60, 100};
// The block of voice; the blocks after it are silent.
constexpr int kVoiceBlock = 1;
constexpr int kBlocks = kVoiceBlock + 1 + 90;

// The states by block where the lamp changes: 0 dark, 1 lit, 2 the warning.
constexpr std::array<std::pair<int, int>, 4> kChanges{{
    {0, 0},
    {kVoiceBlock, 1},
    {kVoiceBlock + 26, 0},
    {kVoiceBlock + 87, 2},
}};

}  // namespace voice_lamp
