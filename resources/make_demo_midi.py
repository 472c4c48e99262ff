#!/usr/bin/env python3
"""Writes demo-chords.mid, the chord progression of the built-in demo: a type 1 Standard MIDI
File with a tempo track and one track of chords (Am, F, C, G, two beats each, at 90 BPM)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
from smf import write_vlq  # noqa: E402

PPQ = 480
TEMPO_BPM = 90
CHORDS = [  # MIDI keys, low to high
    [45, 57, 60, 64],  # A minor
    [41, 57, 60, 65],  # F major
    [48, 55, 60, 64],  # C major
    [43, 55, 59, 62],  # G major
]


def track(events):
    body = b"".join(write_vlq(delta) + data for delta, data in events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + len(body).to_bytes(4, "big") + body


def main():
    microseconds = 60_000_000 // TEMPO_BPM
    tempo = track([(0, b"\xff\x51\x03" + microseconds.to_bytes(3, "big")),
                   (0, b"\xff\x58\x04\x04\x02\x18\x08")])
    notes = []
    gap = 20  # ticks of silence between chords, so each one starts with fresh notes
    for index, chord in enumerate(CHORDS):
        notes += [(gap if index and i == 0 else 0, bytes([0x90, key, 96])) for i, key in enumerate(chord)]
        notes += [(2 * PPQ - gap if i == 0 else 0, bytes([0x80, key, 0])) for i, key in enumerate(chord)]
    header = b"MThd" + (6).to_bytes(4, "big") + (1).to_bytes(2, "big") + (2).to_bytes(2, "big") \
        + PPQ.to_bytes(2, "big")
    (Path(__file__).resolve().parent / "demo-chords.mid").write_bytes(header + tempo + track(notes))


if __name__ == "__main__":
    main()
