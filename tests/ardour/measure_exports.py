#!/usr/bin/env python3
"""Measures one float WAV export of Ardour's, or two side by side, sample by sample over a range of
frames: prints shell assignments peak_a, peak_b (largest magnitude), difference (largest magnitude
of a - b) and difference_at (its frame, -1 if none). With --halves, a is the first half of one
export's channels and b the second. sox can compare levels but not two files
sample by sample, and Python's wave module cannot read float samples."""
import argparse
import array
import struct
import sys


def fail(message):
    print(f"measure_exports: {message}", file=sys.stderr)
    sys.exit(1)


def samples(path):
    """The interleaved samples and channel count of a 32-bit float RIFF WAVE file."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a RIFF WAVE file")
    pos, channels = 12, None
    while pos + 8 <= len(data):
        chunk, length = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if chunk == b"fmt ":
            code, channels = struct.unpack_from("<HH", data, pos + 8)
            bits = struct.unpack_from("<H", data, pos + 22)[0]
            if code == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the format is the sub-format's
                code = struct.unpack_from("<H", data, pos + 32)[0]
            if code != 3 or bits != 32:
                fail(f"{path} does not hold 32-bit float samples")
        elif chunk == b"data":
            if not channels:
                break
            values = array.array("f")
            values.frombytes(data[pos + 8:pos + 8 + length - length % 4])
            if sys.byteorder != "little":
                values.byteswap()
            return values, channels
        pos += 8 + length + (length & 1)
    fail(f"{path} has no fmt chunk before its data chunk")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("a")
    parser.add_argument("b", nargs="?")
    parser.add_argument("--from", dest="first", type=int, default=0, help="first frame measured")
    parser.add_argument("--to", type=int, help="frame after the last one measured (default: the end)")
    parser.add_argument("--halves", action="store_true", help="compare the halves of A's channels")
    args = parser.parse_args()

    a, channels = samples(args.a)
    b = None
    if args.halves:
        if args.b or channels % 2:
            fail("--halves takes one export of an even number of channels")
        half, whole = channels // 2, a
        a = array.array("f", (whole[i] for i in range(len(whole)) if i % channels < half))
        b = array.array("f", (whole[i] for i in range(len(whole)) if i % channels >= half))
        channels = half
    elif args.b:
        b, b_channels = samples(args.b)
        if b_channels != channels or len(b) != len(a):
            fail(f"{args.a} and {args.b} differ in channels or length")
    frames = len(a) // channels
    last = frames if args.to is None else min(args.to, frames)
    first = max(args.first, 0)
    if first >= last:
        fail(f"no frames from {first} to {last}")

    span = slice(first * channels, last * channels)
    peak_a = max(map(abs, a[span]))
    peak_b = max(map(abs, b[span])) if b is not None else 0.0
    difference, difference_at = 0.0, -1
    if b is not None:
        for i in range(span.start, span.stop):
            d = abs(a[i] - b[i])
            if d > difference:
                difference, difference_at = d, i // channels
    print(f"peak_a={peak_a:.9g}")
    print(f"peak_b={peak_b:.9g}")
    print(f"difference={difference:.9g}")
    print(f"difference_at={difference_at}")


if __name__ == "__main__":
    main()
