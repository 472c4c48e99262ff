"""The variable-length numbers of Standard MIDI Files, shared by the scripts that read and write
them."""


def read_vlq(data, pos):
    """The number at data[pos] and the position after it."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def write_vlq(value):
    """value as seven bits a byte, most significant first, the top bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)
