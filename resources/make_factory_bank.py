#!/usr/bin/env python3
"""Writes factory-bank.fxb, the bank the plug-in applies when it is created, from the readable
factory-bank.txt beside it and the parameter table in engine/ParamTable.cpp.

The image is a chunk bank as hosts save it: a big-endian header, then the text bank chunk at byte
offset 160: the plug-in ID as a little-endian word, then for each program a "%02x_Name_=%s" entry
followed by its 68 "%02x%s=%08x" value entries, each ending in a zero byte, zero-padded to 21748.
"""
import re
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TABLE = HERE.parent / "engine" / "ParamTable.cpp"
CHUNK_SIZE = 21748
PLUGIN_ID = b"7915"


def table_defaults():
    rows = re.findall(r'^\s*\{-?\d+, -?\d+, -?\d+, -?\d+, -?\d+, "(\w+)", -?\d+, -?\d+, ([\d.]+)f,',
                      TABLE.read_text(), re.M)
    if len(rows) != 68:
        sys.exit(f"expected 68 parameter rows in {TABLE}, found {len(rows)}")
    return [(name, float(value)) for name, value in rows]


def read_programs(defaults):
    names = [name for name, _ in defaults]
    programs = {}
    current = None
    for number, line in enumerate((HERE / "factory-bank.txt").read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        header = re.fullmatch(r"\[(\d+) (\S{1,23})\]", line)
        if header:
            index = int(header.group(1))
            values = dict(defaults)
            values["Mod"] = 0.0
            current = programs[index] = (header.group(2), values)
            continue
        key, sep, value = line.partition("=")
        if current is None or not sep or key not in names:
            sys.exit(f"factory-bank.txt:{number}: cannot read '{line}'")
        current[1][key] = float(value)
    if sorted(programs) != list(range(16)):
        sys.exit("factory-bank.txt must define programs 0 to 15")
    return [programs[i] for i in range(16)], names


def float_hex(value):
    return struct.pack(">f", value).hex()


def bank_chunk(programs, names):
    chunk = bytearray(PLUGIN_ID[::-1])  # 0x37393135 little-endian: '5', '1', '9', '7'
    for index, (program_name, values) in enumerate(programs):
        chunk += f"{index:02x}_Name_={program_name}".encode() + b"\0"
        for name in names:
            chunk += f"{index:02x}{name}={float_hex(values[name])}".encode() + b"\0"
    if len(chunk) >= CHUNK_SIZE:
        sys.exit("bank chunk too large")
    return bytes(chunk) + bytes(CHUNK_SIZE - len(chunk))


def main():
    defaults = table_defaults()
    programs, names = read_programs(defaults)
    chunk = bank_chunk(programs, names)
    header = struct.pack(">4si4si4sii", b"CcnK", 160 + CHUNK_SIZE - 8, b"FBCh", 1, PLUGIN_ID, 1, 16)
    image = header + bytes(128) + struct.pack(">i", CHUNK_SIZE) + chunk
    assert len(image) == 21908
    (HERE / "factory-bank.fxb").write_bytes(image)


if __name__ == "__main__":
    main()
