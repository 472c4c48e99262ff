// Small Standard MIDI Files for the render's tests, spelled out byte by byte.
#pragma once

#include <vector>

using MidiBytes = std::vector<unsigned char>;

// Type 1 at 480 ticks per quarter note. The tempo track: 120 BPM, 60 BPM from beat 2, so that
// beat b lies at b / 2 seconds up to beat 2 and at b - 1 seconds after it. The note track:
//   beat 0    note on 60 velocity 100, program change 5
//   beat 1    controller 7 = 80
//   beat 2    note on 64 velocity 100, then a SysEx, a text event and a SysEx escape
//   beat 2.5  pitch bend 0x50 << 7
//   beat 3    note off 60, note off 64 in running status; the end of the track
MidiBytes tempoChangeFile();
// The offset of the note track's MTrk in tempoChangeFile.
constexpr std::size_t kNoteTrackOffset = 14 + 8 + 19;

// Type 0 without a tempo event (so 120 BPM): note on 69 at beat 0, never released; the track
// ends at beat 2, one second in.
MidiBytes heldNoteFile();

// Type 0 without a tempo event (so 120 BPM): eight notes at velocity 127 from beat 0, C2 to E5
// (36, 48, 55, 60, 64, 67, 72, 76), released together at beat 12, six seconds in.
MidiBytes fullChordFile();
