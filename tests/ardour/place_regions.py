#!/usr/bin/env python3
"""Puts an audio region and/or a MIDI region on a saved Ardour 7 session's tracks and sets the
session range; on request sets a plug-in's latency by hand, as Ardour's plug-in window does.
Ardour's headless interpreter cannot import files, so the sources are copied into
the session's interchange folders and described in the .ardour XML, which Ardour reads when the
session is loaded again. The layout is the one Ardour 7.3 itself writes for recorded takes."""
import argparse
import shutil
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from smf import read_vlq, write_vlq  # noqa: E402

SUPERCLOCK_RATE = 282240000  # superclock ticks per second ("a" positions), as the TempoMap states
BEAT_TICKS = 1920  # ticks per quarter note in musical ("b") positions


def fail(message):
    print(f"place_regions: {message}", file=sys.stderr)
    sys.exit(1)


def wav_frames(path):
    """Frame count of a RIFF WAVE file; Python's wave module cannot read float samples."""
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a RIFF WAVE file")
    pos, block_align = 12, None
    while pos + 8 <= len(data):
        chunk, length = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if chunk == b"fmt ":
            block_align = struct.unpack_from("<H", data, pos + 20)[0]
        elif chunk == b"data":
            if not block_align:
                break
            return length // block_align
        pos += 8 + length + (length & 1)
    fail(f"{path} has no fmt chunk before its data chunk")


def smf_to_single_track(src, dst):
    """Writes the channel events of every track of a Standard MIDI File as one type 0 track,
    the kind of file Ardour keeps as a MIDI source. Meta events are dropped: the session's own
    tempo map times the region. Returns the length in quarter notes up to the last event."""
    data = src.read_bytes()
    if data[:4] != b"MThd":
        fail(f"{src} is not a Standard MIDI File")
    header_length = struct.unpack_from(">I", data, 4)[0]
    _, tracks, division = struct.unpack_from(">HHH", data, 8)
    if division & 0x8000:
        fail(f"{src} counts SMPTE frames, expected ticks per quarter note")
    events = []  # (absolute tick, file order, message)
    pos = 8 + header_length
    for _ in range(tracks):
        if data[pos:pos + 4] != b"MTrk":
            fail(f"{src}: a track chunk is missing")
        end = pos + 8 + struct.unpack_from(">I", data, pos + 4)[0]
        pos += 8
        tick, status = 0, 0
        while pos < end:
            delta, pos = read_vlq(data, pos)
            tick += delta
            byte = data[pos]
            if byte == 0xFF:  # meta: type byte, length, data
                length, pos = read_vlq(data, pos + 2)
                pos += length
                continue
            if byte in (0xF0, 0xF7):  # sysex: length, data
                length, pos = read_vlq(data, pos + 1)
                pos += length
                continue
            if byte & 0x80:
                status, pos = byte, pos + 1
            size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            events.append((tick, len(events), bytes([status]) + data[pos:pos + size]))
            pos += size
        pos = end
    if not events:
        fail(f"{src} has no channel events")
    events.sort()
    body, last = b"", 0
    for tick, _, message in events:
        body += write_vlq(tick - last) + message
        last = tick
    body += b"\x00\xff\x2f\x00"
    dst.write_bytes(b"MThd" + struct.pack(">IHHH", 6, 0, 1, division)
                    + b"MTrk" + struct.pack(">I", len(body)) + body)
    return last / division


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("session_dir", type=Path)
    parser.add_argument("name", help="snapshot name (NAME.ardour)")
    parser.add_argument("--voice", type=Path, help="mono WAV at the session rate for the audio track")
    parser.add_argument("--chords", type=Path, help="Standard MIDI File for the MIDI track")
    parser.add_argument("--audio-track", default="Voice")
    parser.add_argument("--midi-track", action="append",
                        help="a MIDI track for the chords, once for each (default: Synth)")
    parser.add_argument("--seconds", type=float, required=True, help="length of the session range")
    parser.add_argument("--plugin-latency", metavar="TRACK:SAMPLES",
                        help="the latency Ardour is to assume for the plug-in on TRACK")
    args = parser.parse_args()
    midi_tracks = args.midi_track or ["Synth"]

    session_file = args.session_dir / f"{args.name}.ardour"
    if not session_file.is_file():
        fail(f"no session file {session_file}")
    tree = ET.parse(session_file)
    root = tree.getroot()
    rate = int(root.get("sample-rate"))
    # Ardour names the interchange folder after the session folder, not the snapshot.
    interchange = args.session_dir / "interchange" / args.session_dir.name
    if not interchange.is_dir():
        fail(f"no interchange folder at {interchange}")
    tempo = root.find("TempoMap/Tempos/Tempo")
    bpm = float(tempo.get("npm")) if tempo is not None else 120.0

    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    def playlist_of(track, kind):
        route = root.find(f"Routes/Route[@name='{track}']")
        if route is None:
            fail(f"the session has no track {track}")
        playlist = root.find(f"Playlists/Playlist[@id='{route.get(kind + '-playlist')}']")
        if playlist is None:
            fail(f"track {track} has no {kind} playlist")
        return playlist

    def region(name, kind, source_id, length, extra, whole_file):
        zero = "a0" if kind == "audio" else "b0"
        attributes = {
            "name": name, "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
            "automatic": whole_file, "whole-file": whole_file, "import": "0", "external": "0",
            "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
            "position-locked": "0", "valid-transients": "0", "start": zero, "length": length,
            "sync-position": zero, "ancestral-start": zero, "ancestral-length": f"{zero}@{zero}",
            "stretch": "1", "shift": "1", "layering-index": "0", "tags": "", "contents": "0",
            **extra,
            "id": new_id(), "type": kind, "first-edit": "nothing",
            "source-0": source_id, "master-source-0": source_id,
        }
        return attributes

    def add(kind, file_name, length, tracks, source_extra, region_extra):
        source_id = new_id()
        ET.SubElement(root.find("Sources"), "Source", {
            "name": file_name, "type": kind, "id": source_id, "natural-position": "a0",
            "origin": "", **source_extra})
        stem = Path(file_name).stem
        # Like a recorded take: a whole-file region in the region list, a copy on each playlist.
        ET.SubElement(root.find("Regions"), "Region", region(stem, kind, source_id, length, region_extra, "1"))
        for copy, track in enumerate(tracks, start=1):
            placed = ET.SubElement(playlist_of(track, kind), "Region",
                                   region(f"{stem}.{copy}", kind, source_id, length, region_extra, "0"))
            if kind == "audio":
                ET.SubElement(placed, "Envelope", {"default": "yes"})

    if args.voice:
        voice_file = interchange / "audiofiles" / args.voice.name
        shutil.copyfile(args.voice, voice_file)
        frames = wav_frames(voice_file)
        add("audio", voice_file.name, f"a{frames * (SUPERCLOCK_RATE // rate)}@a0", [args.audio_track],
            {"flags": "", "channel": "0", "gain": "1"},
            {"envelope-active": "0", "default-fade-in": "0", "default-fade-out": "0",
             "fade-in-active": "1", "fade-out-active": "1", "scale-amplitude": "1", "channels": "1"})
        print(f"audio region on {args.audio_track}: {voice_file.name}, {frames / rate:.2f} s")

    if args.chords:
        midi_file = interchange / "midifiles" / (args.chords.stem + ".mid")
        quarters = smf_to_single_track(args.chords, midi_file)
        add("midi", midi_file.name, f"b{round(quarters * BEAT_TICKS)}@b0", midi_tracks,
            {"flags": "Writable,CanRename"}, {})
        print(f"MIDI region on {', '.join(midi_tracks)}: {midi_file.name}, {quarters:g} beats "
              f"({quarters * 60 / bpm:.2f} s at {bpm:g} BPM)")

    locations = root.find("Locations")
    for old in locations.findall("Location[@name='session']"):
        locations.remove(old)
    ET.SubElement(locations, "Location", {
        "id": new_id(), "name": "session", "start": "a0",
        "end": f"a{round(args.seconds * SUPERCLOCK_RATE)}", "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"})
    if args.plugin_latency:
        track, _, samples = args.plugin_latency.partition(":")
        route = root.find(f"Routes/Route[@name='{track}']")
        inserts = [] if route is None else [
            p for p in route.findall("Processor") if p.get("type") in ("lxvst", "lv2", "vst3")]
        if len(inserts) != 1 or not samples.isdigit():
            fail(f"cannot set a latency of '{samples}' on the one plug-in of track {track}")
        inserts[0].set("user-latency", samples)
        inserts[0].set("use-user-latency", "1")
        print(f"plug-in latency on {track}: {samples} samples, set by hand")

    root.set("id-counter", str(next_id + 1))
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main()
