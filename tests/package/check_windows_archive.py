#!/usr/bin/env python3
"""Checks the Windows archive: its note, and each plug-in file where it belongs, built for the
machine its folder promises, as the file's PE header says: a 32-bit host loads no 64-bit DLL,
whatever its name.

    check_windows_archive.py ARCHIVE.zip"""
import struct
import sys
import zipfile
from pathlib import Path

I386 = 0x014C
AMD64 = 0x8664
MACHINE_NAMES = {I386: "i386", AMD64: "x86-64"}
BINARIES = {
    "vst2-32bit/Marlune.dll": I386,
    "vst2-64bit/Marlune.dll": AMD64,
    "Marlune.clap": AMD64,
    "Marlune.vst3/Contents/x86_64-win/Marlune.vst3": AMD64,
}


def machine(image):
    """The machine field of a PE image's COFF header; None for what is no PE image."""
    if len(image) < 0x40 or image[:2] != b"MZ":
        return None
    (header,) = struct.unpack_from("<I", image, 0x3C)
    if image[header:header + 4] != b"PE\0\0" or len(image) < header + 6:
        return None
    return struct.unpack_from("<H", image, header + 4)[0]


def problems(archive):
    """What is wrong with the archive, one sentence each."""
    folder = Path(archive).stem  # marlune-VERSION-windows
    found = []
    with zipfile.ZipFile(archive) as packed:
        names = set(packed.namelist())
        if f"{folder}/INSTALL.txt" not in names:
            found.append("the archive lacks INSTALL.txt")
        for entry, wanted in BINARIES.items():
            if f"{folder}/{entry}" not in names:
                found.append(f"the archive lacks {entry}")
                continue
            built = machine(packed.read(f"{folder}/{entry}"))
            if built != wanted:
                built_for = MACHINE_NAMES.get(built, "no machine known")
                found.append(f"{entry} is built for {built_for}, not {MACHINE_NAMES[wanted]}")
    return found


def report(archive):
    """Prints what is wrong with the archive, or that nothing is; the exit code to end with."""
    found = problems(archive)
    for problem in found:
        print(f"FAIL: {problem}", file=sys.stderr)
    if not found:
        print("ok: the archive holds the note and each plug-in built for its machine")
    return 1 if found else 0


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    return report(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
