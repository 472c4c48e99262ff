// A Standard MIDI File whose messages fall on exact frames at 44100 Hz: 22050 ticks per quarter
// note at the files' default 120 BPM make a tick one frame.
#pragma once

#include <vector>

#include "tests/play/JackRig.h"

// Type 0, one track; each message's frame moved on by offset.
std::vector<unsigned char> midiFileAtFrames(const std::vector<TimedMidi>& messages,
                                            std::uint32_t offset);
