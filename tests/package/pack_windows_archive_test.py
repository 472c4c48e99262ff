#!/usr/bin/env python3
"""The Windows archive packed by cmake/WindowsArchive.cmake from stand-ins of the two cross
builds' files (PE headers of their machine and nothing more), then checked as the package check
checks the real one: each file in its folder, built for the machine the folder promises.

    pack_windows_archive_test.py SOURCE_DIR CMAKE"""
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

from check_windows_archive import AMD64, I386, report

VERSION = "0.0.0"


def stand_in(path, machine):
    """A PE header for this machine: what a loader, and the check, reads first."""
    path.parent.mkdir(parents=True, exist_ok=True)
    header = 0x40
    image = bytearray(header + 24)
    image[:2] = b"MZ"
    struct.pack_into("<I", image, 0x3C, header)
    image[header:header + 4] = b"PE\0\0"
    struct.pack_into("<H", image, header + 4, machine)
    path.write_bytes(bytes(image))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    source, cmake = Path(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        win32, win64 = Path(scratch) / "win32", Path(scratch) / "win64"
        stand_in(win32 / "Marlune.dll", I386)
        for name in ("Marlune.dll", "Marlune.clap",
                     "Marlune.vst3/Contents/x86_64-win/Marlune.vst3"):
            stand_in(win64 / name, AMD64)
        archive = Path(scratch) / f"marlune-{VERSION}-windows.zip"
        note = source / "packaging" / "windows-install.txt"
        subprocess.run([cmake, f"-DVERSION={VERSION}", f"-DWIN32_BUILD={win32}",
                        f"-DWIN64_BUILD={win64}", f"-DNOTE={note}", f"-DOUTPUT={archive}",
                        "-P", str(source / "cmake" / "WindowsArchive.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        return report(archive)


if __name__ == "__main__":
    sys.exit(main())
