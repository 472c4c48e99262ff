#!/usr/bin/python3
"""Draws the editor's pictures into resources/bitmaps/<id>.bmp, the files the build embeds.

    /usr/bin/python3 resources/make_bitmaps.py

Needs Debian's python3-pil and fonts-dejavu-core. The output is the same, byte for byte, on every
run. The panel printing is placed from the control rectangles in engine/ParamTable.cpp, so a
control moved there only needs this script run again.

How the editor uses the pictures, and so how they are drawn:
- knob strips and on/off buttons are drawn with pure white (255, 255, 255) left out, so the panel
  shows through. Their edges are smoothed against the flat panel colour that lies under every
  control, and everything outside the drawn shape is pure white. Nothing meant to be seen is pure
  white.
- the pointer of frame k of a knob strip of N frames points at -135 + 270 k / (N - 1) degrees,
  clockwise from straight up: frame 0 to the lower left, the last to the lower right.
- the vertical switches are copied whole; each frame shows its waveform or destination on a small
  screen, with a column of position lamps along the right edge, lit from the top at the position
  that clicking in that band of the switch selects.
- the voice lamp (250) is drawn as the buttons are, white left out: one frame per state, dark,
  lit and the warning, each with its legend.
- the window background carries all the printing: section panels, titles, labels and the slots of
  the equaliser sliders.

Files are Windows bitmaps: file header, BITMAPINFOHEADER, rows bottom-up, B G R (and 255) order.
"""
import math
import re
import struct
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = Path(__file__).resolve().parent
TABLE = HERE.parent / "engine" / "ParamTable.cpp"
EDITOR = HERE.parent / "editor" / "GUIEditor.h"
OUT = HERE / "bitmaps"
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")

WIDTH, HEIGHT = 720, 344
SS = 8  # supersampling of the shapes of knobs, buttons and switches
SS_BG = 4  # supersampling of the background's shapes

# ---------------------------------------------------------------------------------------------
# Palette: a dark blue-charcoal instrument, lighter flat section panels, amber for titles,
# pointers and lit lamps, light grey for the printing.

FRAME_TOP = (27, 31, 38)
FRAME_BOTTOM = (17, 19, 24)
PANEL = (39, 45, 56)  # flat panel colour: everything is smoothed against it
PANEL_RIM = (56, 64, 78)
PANEL_OUTLINE = (11, 13, 16)
AMBER = (250, 168, 52)
AMBER_TITLE = (240, 160, 50)
AMBER_DIM = (78, 58, 34)
AMBER_RULE = (112, 86, 50)
RED = (232, 78, 58)  # the voice lamp's warning
RED_LIT = (255, 112, 88)
LABEL = (196, 202, 211)
LABEL_DIM = (120, 130, 144)
TRACK = (22, 26, 32)
SCREEN = (11, 13, 16)
BEZEL = (20, 23, 28)
WHITE = (255, 255, 255)
NEAR_WHITE = (254, 254, 254)


def font(name, size):
    path = FONT_DIR / name
    if not path.exists():
        sys.exit(f"missing font {path}: apt-get install fonts-dejavu-core")
    return ImageFont.truetype(str(path), size)


F_LABEL = font("DejaVuSansCondensed-Bold.ttf", 8)
F_SMALL = font("DejaVuSansCondensed-Bold.ttf", 7)
F_TITLE = font("DejaVuSans-Bold.ttf", 9)
F_ROW = font("DejaVuSans-Bold.ttf", 9)
F_LOGO = font("DejaVuSans-Bold.ttf", 21)

# ---------------------------------------------------------------------------------------------
# The parameter table.

ROW = re.compile(
    r'^\s*\{(-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), "(\w+)", (-?\d+), (-?\d+), ([\d.]+)f, '
    r'(-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), ', re.M)

KNOB, BUTTON, SLIDER, SWITCH = 6, 1, 2, 12


class Control:
    def __init__(self, fields):
        self.type, self.x, self.y, self.w, self.h = (int(v) for v in fields[:5])
        self.name = fields[5]
        self.default = float(fields[8])
        self.bitmap = int(fields[10])
        self.handle = int(fields[12])
        self.steps = int(fields[13])
        self.frame_h = int(fields[14])
        if self.type == KNOB:
            self.w, self.h = 32, 32
        elif self.type == BUTTON:
            w, h, _, frames = RESOURCES[self.bitmap]
            self.w, self.h = w, h // frames
        elif self.type == SWITCH:
            self.w, self.h = 32, self.frame_h

    @property
    def rect(self):
        return (self.x, self.y, self.x + self.w, self.y + self.h)

    @property
    def cx(self):
        return self.x + self.w / 2

    @property
    def cy(self):
        return self.y + self.h / 2


def read_controls():
    rows = ROW.findall(TABLE.read_text())
    if len(rows) != 68:
        sys.exit(f"expected 68 parameter rows in {TABLE}, found {len(rows)}")
    controls = {}
    for fields in rows:
        c = Control(fields)
        if c.type == 0 or (c.type == SLIDER and c.w == 0):
            continue  # "Bands" has no control, "Mod" is a hidden slider
        controls[c.name] = c
    return controls


def read_voice_lamp():
    """The voice lamp's rectangle, as the editor places it."""
    found = re.search(r"kVoiceLampRect\{(\d+), (\d+), (\d+), (\d+)\}", EDITOR.read_text())
    if not found:
        sys.exit(f"no kVoiceLampRect in {EDITOR}")
    return tuple(int(v) for v in found.groups())


VOICE_LAMP = read_voice_lamp()
VOICE_LAMP_STATES = ["idle", "voice", "missing"]  # frame order: the editor's state numbers

# ---------------------------------------------------------------------------------------------
# Resources: id -> (width, height, bits per pixel, frames).

RESOURCES = {
    227: (720, 344, 32, 1),
    224: (32, 3200, 32, 100),
    239: (32, 3232, 32, 101),
    240: (32, 1568, 32, 49),
    242: (32, 416, 32, 13),
    241: (32, 288, 32, 9),
    232: (32, 160, 32, 5),
    234: (32, 192, 32, 6),
    248: (32, 72, 32, 3),
    229: (16, 32, 32, 2),
    244: (32, 16, 32, 2),
    245: (32, 16, 32, 2),
    246: (32, 16, 32, 2),
    247: (64, 16, 32, 2),
    249: (16, 16, 32, 2),
    230: (16, 16, 24, 1),
    202: (16, 8, 24, 1),
    137: (30, 30, 24, 1),
    141: (150, 20, 24, 1),
    142: (10, 20, 24, 1),
    131: (80, 20, 24, 1),
    235: (96, 64, 24, 1),
    236: (24, 32, 24, 1),
    237: (208, 16, 24, 1),
    250: (64, 24, 32, 3),
}

# ---------------------------------------------------------------------------------------------
# The file format.


def write_bmp(path, img, bpp):
    img = img.convert("RGB")
    w, h = img.size
    flipped = img.transpose(Image.FLIP_TOP_BOTTOM)
    r, g, b = flipped.split()
    if bpp == 32:
        data = Image.merge("RGBA", (b, g, r, Image.new("L", (w, h), 255))).tobytes()
    else:
        raw = Image.merge("RGB", (b, g, r)).tobytes()
        stride = w * 3
        pad = b"\0" * ((4 - stride % 4) % 4)
        data = b"".join(raw[y * stride:(y + 1) * stride] + pad for y in range(h))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)


# ---------------------------------------------------------------------------------------------
# Drawing helpers. A Sketch is a supersampled picture on the panel colour with a coverage mask;
# finish() scales it down and turns every pixel the shapes do not touch into pure white.


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vertical_gradient(size, top, bottom, y0=0, y1=None):
    w, h = size
    y1 = h if y1 is None else y1
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / max(1, y1 - y0)))
        d.line([(0, y), (w, y)], fill=mix(top, bottom, t))
    return img


class Sketch:
    def __init__(self, w, h, ss=SS, ground=PANEL):
        self.w, self.h, self.ss = w, h, ss
        self.rgb = Image.new("RGB", (w * ss, h * ss), ground)
        self.cov = Image.new("L", (w * ss, h * ss), 0)

    def mask(self):
        return Image.new("L", self.rgb.size, 0)

    # shapes in picture coordinates (pixel i spans [i, i + 1])
    def circle_mask(self, cx, cy, r, m=None):
        m = m or self.mask()
        s = self.ss
        ImageDraw.Draw(m).ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s - 1, (cy + r) * s - 1],
                                  fill=255)
        return m

    def rrect_mask(self, x0, y0, x1, y1, r, m=None):
        m = m or self.mask()
        s = self.ss
        ImageDraw.Draw(m).rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1],
                                            radius=r * s, fill=255)
        return m

    def polygon_mask(self, points, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).polygon([(x * self.ss, y * self.ss) for x, y in points], fill=255)
        return m

    def stroke_mask(self, points, width, m=None):
        """A polyline with round joins and caps."""
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        s = self.ss
        pts = [(x * s, y * s) for x, y in points]
        r = width * s / 2
        for a, b in zip(pts, pts[1:]):
            d.line([a, b], fill=255, width=max(1, int(round(width * s))))
        for x, y in pts:
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def arc_mask(self, cx, cy, radius, width, a0, a1, m=None):
        """A ring segment with round caps from angle a0 to a1 (degrees clockwise from up)."""
        m = m or self.mask()
        if a1 < a0:
            a0, a1 = a1, a0
        n = max(2, int((a1 - a0) / 1.0) + 2)
        ro, ri = radius + width / 2, radius - width / 2
        outer, inner = [], []
        for i in range(n):
            a = math.radians(a0 + (a1 - a0) * i / (n - 1))
            outer.append((cx + ro * math.sin(a), cy - ro * math.cos(a)))
            inner.append((cx + ri * math.sin(a), cy - ri * math.cos(a)))
        if a1 > a0:
            self.polygon_mask(outer + inner[::-1], m)
        for a in (a0, a1):
            t = math.radians(a)
            self.circle_mask(cx + radius * math.sin(t), cy - radius * math.cos(t), width / 2, m)
        return m

    def paint(self, m, fill, cover=True, opacity=1.0):
        if opacity < 1.0:
            m = m.point(lambda v: int(v * opacity + 0.5))
        self.rgb.paste(fill, (0, 0), m)  # a colour, or a picture of the same size
        if cover:
            self.cov = ImageChops.lighter(self.cov, m)

    def glow(self, m, colour, radius, opacity):
        blurred = m.filter(ImageFilter.GaussianBlur(radius * self.ss))
        self.paint(blurred, colour, opacity=opacity)

    def finish(self, transparent=True):
        rgb = self.rgb.resize((self.w, self.h), Image.BOX)
        cov = self.cov.resize((self.w, self.h), Image.BOX)
        if transparent:
            # the faint tails of shadows and glows, where the pixel could not be told from the
            # panel anyway, are left to the panel itself
            rp, cp = rgb.load(), cov.load()
            for y in range(self.h):
                for x in range(self.w):
                    if cp[x, y] < 64 and all(abs(a - b) <= 2 for a, b in zip(rp[x, y], PANEL)):
                        cp[x, y] = 0
        return clean(rgb, cov if transparent else None)


def clean(rgb, cov):
    """Pure white outside the shapes (cov 0); never pure white inside them."""
    px = rgb.load()
    cv = cov.load() if cov is not None else None
    for y in range(rgb.size[1]):
        for x in range(rgb.size[0]):
            if cv is not None and cv[x, y] == 0:
                px[x, y] = WHITE
            elif px[x, y] == WHITE:
                px[x, y] = NEAR_WHITE
    return rgb


def text_width(text, fnt, tracking=0.0):
    return sum(fnt.getlength(ch) for ch in text) + tracking * (len(text) - 1)


def draw_text(img, x, baseline, text, fnt, fill, tracking=0.0, cov=None):
    """Text with its left end at x and its baseline at `baseline`, letter-spaced by `tracking`.
    Returns the box of the ink."""
    d = ImageDraw.Draw(img)
    dc = ImageDraw.Draw(cov) if cov is not None else None
    pos = x
    box = None
    for ch in text:
        p = (int(round(pos)), baseline)
        d.text(p, ch, font=fnt, fill=fill, anchor="ls")
        if dc is not None:
            dc.text(p, ch, font=fnt, fill=255, anchor="ls")
        b = d.textbbox(p, ch, font=fnt, anchor="ls")
        if b[2] > b[0]:
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]),
                                         max(box[2], b[2]), max(box[3], b[3]))
        pos += fnt.getlength(ch) + tracking
    return box


def cap_height(fnt):
    return fnt.getbbox("H", anchor="ls")[3] - fnt.getbbox("H", anchor="ls")[1]


# ---------------------------------------------------------------------------------------------
# Knobs.

KNOB_C = 16.0
KNOB_R = 10.8
ARC_R = 14.0
ARC_W = 2.0


def pointer_angle(k, n):
    return -135.0 + 270.0 * k / (n - 1)


def knob_body(sk, angle):
    c = KNOB_C
    # soft shadow below the knob
    sh = sk.circle_mask(c + 0.3, c + 1.1, KNOB_R + 0.4)
    sh = sh.filter(ImageFilter.GaussianBlur(0.8 * sk.ss))
    sk.paint(sh, (8, 9, 12), opacity=0.55)
    size = sk.rgb.size
    top, bottom = (c - KNOB_R) * sk.ss, (c + KNOB_R) * sk.ss
    # skirt: a rim lit from above, then the dark skirt
    sk.paint(sk.circle_mask(c, c, KNOB_R),
             vertical_gradient(size, (96, 104, 118), (14, 16, 20), top, bottom))
    sk.paint(sk.circle_mask(c, c, KNOB_R - 0.7),
             vertical_gradient(size, (40, 45, 54), (17, 19, 23), top, bottom))
    # cap
    ct, cb = (c - 7.4) * sk.ss, (c + 7.4) * sk.ss
    sk.paint(sk.circle_mask(c, c, 7.4), vertical_gradient(size, (112, 120, 133), (40, 45, 54), ct, cb))
    sk.paint(sk.circle_mask(c, c, 6.7), vertical_gradient(size, (70, 77, 89), (88, 95, 108), ct, cb))
    # pointer
    t = math.radians(angle)
    p0 = (c + 3.2 * math.sin(t), c - 3.2 * math.cos(t))
    p1 = (c + (KNOB_R - 0.9) * math.sin(t), c - (KNOB_R - 0.9) * math.cos(t))
    sk.paint(sk.stroke_mask([p0, p1], 2.6), (20, 16, 10), opacity=0.6)
    sk.paint(sk.stroke_mask([p0, p1], 1.7), AMBER)


def knob_strip(n, style):
    """style: 'plain' (arc lit from the start), 'centre' (arc lit from the top, the centre lamp lit
    only at the middle frame), 'tune' (as centre, with octave marks), 'steps' (a lamp per step)."""
    frames = []
    for k in range(n):
        angle = pointer_angle(k, n)
        sk = Sketch(32, 32)
        c = KNOB_C
        if style == "steps":
            for i in range(n):
                a = math.radians(pointer_angle(i, n))
                m = sk.circle_mask(c + ARC_R * math.sin(a), c - ARC_R * math.cos(a), 1.15)
                sk.paint(m, AMBER if i <= k else TRACK)
        else:
            sk.paint(sk.arc_mask(c, c, ARC_R, ARC_W, -135, 135), TRACK)
            if style == "plain":
                sk.paint(sk.arc_mask(c, c, ARC_R, ARC_W, -135, angle), AMBER)
            else:
                if style == "tune":
                    for semis in (-12, 12):
                        a = math.radians(semis * 270.0 / 48)
                        m = sk.circle_mask(c + ARC_R * math.sin(a), c - ARC_R * math.cos(a), 0.75)
                        sk.paint(m, LABEL_DIM)
                if 2 * k == n - 1:
                    m = sk.circle_mask(c, c - ARC_R, 1.7)
                    sk.glow(m, AMBER, 0.8, 0.5)
                    sk.paint(m, (255, 196, 96))
                else:
                    sk.paint(sk.arc_mask(c, c, ARC_R, ARC_W, 0, angle), AMBER)
                    sk.paint(sk.circle_mask(c, c - ARC_R, 0.8), (60, 46, 30))
        knob_body(sk, angle)
        frames.append(sk.finish())
    return stack(frames)


def stack(frames):
    w = frames[0].size[0]
    img = Image.new("RGB", (w, sum(f.size[1] for f in frames)))
    y = 0
    for f in frames:
        img.paste(f, (0, y))
        y += f.size[1]
    return img


# ---------------------------------------------------------------------------------------------
# Switches: a small screen with the chosen waveform, lamps down the right edge.


def noise_points(x0, x1, yc, amp, count, seed):
    state = seed
    pts = []
    for i in range(count + 1):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        v = ((state >> 8) % 2001) / 1000.0 - 1.0
        pts.append((x0 + (x1 - x0) * i / count, yc - amp * v))
    return pts


def wave_points(kind, x0, x1, yc, amp):
    cycles = 2
    pts = []
    span = x1 - x0
    per = span / cycles
    if kind == "noise":
        return noise_points(x0, x1, yc, amp, 11, 7)
    if kind == "steps":
        levels = [0.2, -0.75, 0.9, -0.1, 0.55, -0.9]
        w = span / len(levels)
        for i, v in enumerate(levels):
            pts += [(x0 + i * w, yc - amp * v), (x0 + (i + 1) * w, yc - amp * v)]
        return pts
    if kind == "sine":
        n = 64
        return [(x0 + span * i / n, yc - amp * math.sin(2 * math.pi * cycles * i / n))
                for i in range(n + 1)]
    if kind == "tri":
        pts = [(x0, yc)]
        for c in range(cycles):
            b = x0 + c * per
            pts += [(b + per / 4, yc - amp), (b + 3 * per / 4, yc + amp), (b + per, yc)]
        return pts
    if kind == "square":
        pts = [(x0, yc + amp)]
        for c in range(cycles):
            b = x0 + c * per
            pts += [(b, yc - amp), (b + per / 2, yc - amp), (b + per / 2, yc + amp),
                    (b + per, yc + amp)]
        return pts
    if kind == "rise":
        pts = [(x0, yc + amp)]
        for c in range(cycles):
            b = x0 + (c + 1) * per
            pts += [(b, yc - amp), (b, yc + amp)]
        return pts
    if kind == "fall":
        pts = [(x0, yc - amp)]
        for c in range(cycles):
            b = x0 + (c + 1) * per
            pts += [(b, yc + amp), (b, yc - amp)]
        return pts
    raise ValueError(kind)


def switch_frame(h, n, pos, icon, sk=None):
    sk = sk or Sketch(32, h)
    sk.paint(sk.rrect_mask(0, 0, 32, h, 3.5), (62, 70, 84))
    sk.paint(sk.rrect_mask(0.6, 0.6, 31.4, h - 0.6, 3), BEZEL)
    sk.paint(sk.rrect_mask(2, 2, 25, h - 2, 2), (30, 34, 41))
    sk.paint(sk.rrect_mask(2.5, 2.5, 24.5, h - 2.5, 1.6), SCREEN)
    icon(sk)
    for i in range(n):
        cy = (i + 0.5) * h / n
        m = sk.circle_mask(28.5, cy, 1.35)
        if i == pos:
            sk.glow(m, AMBER, 1.0, 0.55)
            sk.paint(m, (255, 190, 90))
        else:
            sk.paint(m, AMBER_DIM)
    return sk.finish(transparent=False)


def wave_icon(kind, h):
    def draw(sk):
        yc = h / 2
        m = sk.stroke_mask(wave_points(kind, 5.0, 22.0, yc, 5.5), 1.3)
        sk.glow(m, AMBER, 1.2, 0.35)
        sk.paint(m, AMBER)
    return draw


def destination_strip():
    """LFO destination: pitch, pulse width, amplitude, shown as words on the screen."""
    frames = []
    labels = ["PITCH", "PW", "AMP"]
    for pos, label in enumerate(labels):
        sk = Sketch(32, 24)
        f = F_SMALL
        wdt = text_width(label, f, 0.3)
        x = 2.5 + (22 - wdt) / 2
        base = int(round(12 + cap_height(f) / 2))
        m = Image.new("L", (32, 24), 0)
        draw_text(m, x, base, label, f, 255, 0.3)
        glow_src = m.resize(sk.rgb.size, Image.NEAREST)

        def icon(sk, glow_src=glow_src):
            sk.glow(glow_src, AMBER, 1.0, 0.3)
        img = switch_frame(24, len(labels), pos, icon, sk)
        draw_text(img, x, base, label, f, AMBER, 0.3)
        frames.append(img)
    return stack(frames)


# ---------------------------------------------------------------------------------------------
# On/off buttons.


def lamp(sk, m, on):
    if on:
        sk.glow(m, AMBER, 1.2, 0.6)
        sk.paint(m, (255, 186, 80))
    else:
        sk.paint(m, AMBER_DIM)


def round_button(on):
    sk = Sketch(16, 16)
    sh = sk.circle_mask(8.1, 8.6, 7.2).filter(ImageFilter.GaussianBlur(0.4 * SS))
    sk.paint(sh, (8, 9, 12), opacity=0.5)
    size = sk.rgb.size
    sk.paint(sk.circle_mask(8, 8, 7.2),
             vertical_gradient(size, (92, 100, 114), (14, 16, 20), 1 * SS, 15 * SS))
    sk.paint(sk.circle_mask(8, 8, 6.5), BEZEL)
    sk.paint(sk.circle_mask(8, 8, 5.2),
             vertical_gradient(size, (86, 94, 107), (40, 45, 54), 2.5 * SS, 13.5 * SS))
    sk.paint(sk.circle_mask(8, 8, 4.5),
             vertical_gradient(size, (56, 62, 72), (68, 75, 87), 3.5 * SS, 12.5 * SS))
    m = sk.circle_mask(8, 8, 2.4)
    if on:
        sk.glow(sk.circle_mask(8, 8, 2.6), AMBER, 1.6, 0.7)
        sk.paint(m, (255, 196, 100))
    else:
        sk.paint(sk.circle_mask(8, 8, 2.6), (24, 20, 16))
        sk.paint(m, AMBER_DIM)
    return sk.finish()


def legend_button(w, legend, on):
    return legend_lamp(w, legend, AMBER if on else LABEL, lambda sk, m: lamp(sk, m, on))


def voice_lamp(state):
    """The voice lamp: dark, lit amber while a voice arrives, red and saying so while notes are
    held without one."""
    w = VOICE_LAMP[2] - VOICE_LAMP[0]
    if state == "voice":
        return legend_lamp(w, "VOICE", AMBER, lambda sk, m: lamp(sk, m, True))
    if state == "missing":
        def red(sk, m):
            sk.glow(m, RED, 1.2, 0.6)
            sk.paint(m, RED_LIT)
        return legend_lamp(w, "NO VOICE", RED, red)
    return legend_lamp(w, "VOICE", LABEL, lambda sk, m: lamp(sk, m, False))


def legend_lamp(w, legend, legend_colour, paint_lamp):
    """A lamp and its printed legend, 8 pixels high."""
    sk = Sketch(w, 8)
    sk.paint(sk.rrect_mask(0.3, 1.0, 6.7, 7.0, 1.4), (12, 14, 17))
    m = sk.rrect_mask(1.1, 1.8, 5.9, 6.2, 0.9)
    paint_lamp(sk, m)
    img = sk.finish()
    cov = sk.cov.resize((w, 8), Image.BOX).point(lambda v: 0 if v < 4 else v)
    # the legend is printed on the panel, so draw it on the panel colour and copy it in
    txt = Image.new("RGB", (w, 8), PANEL)
    tcov = Image.new("L", (w, 8), 0)
    draw_text(txt, 8, 7, legend, F_LABEL, legend_colour, 0.2, tcov)
    px, tp, tc, cv = img.load(), txt.load(), tcov.load(), cov.load()
    for y in range(8):
        for x in range(w):
            if tc[x, y] and not cv[x, y]:
                px[x, y] = tp[x, y]
    return clean(img, ImageChops.lighter(cov, tcov))


def small_button(on):
    sk = Sketch(16, 8)
    sk.paint(sk.rrect_mask(0.5, 0.3, 15.5, 7.7, 2.0),
             vertical_gradient(sk.rgb.size, (86, 94, 108), (14, 16, 20), 0, 8 * SS))
    sk.paint(sk.rrect_mask(1.1, 0.9, 14.9, 7.1, 1.6), BEZEL)
    lamp(sk, sk.rrect_mask(2.4, 2.2, 13.6, 5.8, 1.0), on)
    return sk.finish()


def two_frames(make):
    return stack([make(False), make(True)])


# ---------------------------------------------------------------------------------------------
# Slider handles.


def fader_cap(w, h, line_row):
    """A fader cap with an amber line on `line_row`. Its last row is left clear (white), so the
    groove shows under it; there is no shadow, which would lighten the dark groove."""
    sk = Sketch(w, h)
    size = sk.rgb.size
    body = h - 1
    sk.paint(sk.rrect_mask(0, 0, w, body, 1.6),
             vertical_gradient(size, (160, 168, 180), (26, 29, 35), 0, body * SS))
    sk.paint(sk.rrect_mask(0.8, 0.7, w - 0.8, body - 0.7, 1.1),
             vertical_gradient(size, (100, 108, 121), (56, 62, 72), 0, body * SS))
    sk.paint(sk.rrect_mask(1.4, line_row - 0.5, w - 1.4, line_row + 1.5, 0.5), (22, 18, 12))
    sk.paint(sk.rrect_mask(1.4, line_row, w - 1.4, line_row + 1, 0.3), AMBER)
    return sk.finish()


def plain_picture(w, h):
    img = Image.new("RGB", (w, h), PANEL)
    ImageDraw.Draw(img).rectangle([0, 0, w - 1, h - 1], outline=PANEL_OUTLINE)
    return img


# ---------------------------------------------------------------------------------------------
# The window background.

# Sections: title, controls, and how the panel is padded around the controls' box:
# (left, top, right, bottom) in pixels.
SECTIONS = [
    ("OSCILLATORS", r"Osc\dFrm|Osc\dTun|Detun\d|Osc\dPW|Osc1Vol|Osc1Vo\d", (32, 26, 8, 6)),
    ("LFO", r"Lfo\d\w+", (32, 26, 8, 6)),
    ("FILTER", r"Cutoff|Reso", (8, 16, 8, 11)),
    ("ENVELOPE", r"Attack|Release", (8, 16, 8, 11)),
    ("VOICE", r"Mono|Glide|BndRng", (8, 16, 8, 11)),
    ("VOCODER", r"Follow|Shift|Mangle|Intensity|Eq\d", (16, 16, 8, 6)),
    ("MIX", r"Mix\w+|HPF", (16, 16, 8, 11)),
    ("CHORUS", r"Chrs\w+", (16, 16, 8, 11)),
    ("DELAY", r"Dly\w+", (16, 16, 8, 11)),
    ("REVERB", r"Rev\w+", (16, 16, 8, 11)),
    ("OUTPUT", r"Volume|Pan", (16, 16, 8, 11)),
]
# panels that share their left and right edges, their tops, their bottoms
SAME_COLUMN = [("OSCILLATORS", "LFO"), ("FILTER", "ENVELOPE", "VOICE"), ("VOCODER", "MIX"),
               ("CHORUS", "DELAY", "REVERB", "OUTPUT")]
SAME_TOP = [("OSCILLATORS", "FILTER"), ("LFO", "VOICE", "MIX"), ("VOCODER", "CHORUS")]
SAME_BOTTOM = [("OSCILLATORS", "ENVELOPE", "VOCODER"), ("LFO", "VOICE", "MIX", "OUTPUT")]
MARGIN = 8
GAP = 8

# The printed names of the knobs, under each knob.
KNOB_LABELS = {
    "Cutoff": "CUTOFF", "Reso": "RESO", "Attack": "ATTACK", "Release": "RELEASE",
    "BndRng": "BEND", "Glide": "GLIDE", "Follow": "FOLLOW", "Shift": "SHIFT", "Mangle": "MANGLE",
    "Intensity": "INTENSITY", "MixDVocVol": "VOCODER", "MixCarVol": "CARRIER",
    "MixModVol": "VOICE", "HPF": "HPF", "ChrsRat": "RATE", "ChrsLv": "LEVEL", "DlyTime": "TIME",
    "DlyFbk": "FEEDBACK", "DlyLv": "LEVEL", "RevTime": "TIME", "RevStereo": "STEREO",
    "RevLevel": "LEVEL", "Pan": "PAN", "Volume": "VOLUME",
}
# Column headings above the first row of the oscillators and of the LFOs.
OSC_HEADINGS = [("Osc1Frm", "WAVE"), ("Osc1Tun", "TUNE"), ("Detun1", "DETUNE"), ("Osc1PW", "PW"),
                ("Osc1Vol", "LEVEL")]
OSC_ROWS = ["Osc1Frm", "Osc2Frm", "Osc3Frm"]
LFO_HEADINGS = [("Lfo1Form", "WAVE"), ("Lfo1Sync", "SYNC"), ("Lfo1Freq", "RATE"),
                ("Lfo1Osc1", "ROUTE"), ("Lfo1Moddest", "DEST"), ("Lfo1Level", "DEPTH")]
LFO_ROWS = ["Lfo1Form", "Lfo2Form"]
EQ = ["Eq1", "Eq2", "Eq3", "Eq4", "Eq5", "Eq6"]
HANDLE_H = 8  # the equaliser handle (202): its amber line is on row HANDLE_LINE
HANDLE_LINE = 3


def union(rects):
    return (min(r[0] for r in rects), min(r[1] for r in rects),
            max(r[2] for r in rects), max(r[3] for r in rects))


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[2] <= b[2] and a[3] <= b[3]


def layout_panels(controls):
    panels = {}
    for title, pattern, (pl, pt, pr, pb) in SECTIONS:
        names = [n for n in controls if re.fullmatch(pattern, n)]
        if not names:
            sys.exit(f"no controls for section {title}")
        x0, y0, x1, y1 = union([controls[n].rect for n in names])
        panels[title] = [x0 - pl, y0 - pt, x1 + pr, y1 + pb]
    for group in SAME_COLUMN:
        left = min(panels[t][0] for t in group)
        right = max(panels[t][2] for t in group)
        for t in group:
            panels[t][0], panels[t][2] = left, right
    for group in SAME_TOP:
        top = min(panels[t][1] for t in group)
        for t in group:
            panels[t][1] = top
    for group in SAME_BOTTOM:
        bottom = max(panels[t][3] for t in group)
        for t in group:
            panels[t][3] = bottom
    # the columns are spread so that the gaps between them are even and the last one meets the
    # window's right margin
    columns = sorted(SAME_COLUMN, key=lambda g: panels[g[0]][0])
    for left_col, right_col in zip(columns, columns[1:]):
        gap = panels[right_col[0]][0] - panels[left_col[0]][2]
        if gap > GAP:
            # widen the left column to the right, but never past its neighbour's margin
            for t in left_col:
                panels[t][2] = panels[right_col[0]][0] - GAP
    for t in columns[-1]:
        panels[t][2] = WIDTH - MARGIN
    # the effects column: stacked panels, the output below them
    effects = ["CHORUS", "DELAY", "REVERB", "OUTPUT"]
    for upper, lower in zip(effects, effects[1:]):
        panels[lower][1] = panels[upper][3] + 5
    return {t: tuple(r) for t, r in panels.items()}


class Printer:
    """Draws text on the background and remembers where, to check that nothing printed lies
    under a control."""

    def __init__(self, img, controls):
        self.img = img
        self.boxes = []
        self.controls = controls

    def text(self, x, baseline, text, fnt, fill, tracking=0.0, align="left", what=""):
        w = text_width(text, fnt, tracking)
        if align == "centre":
            x = x - w / 2
        elif align == "right":
            x = x - w
        box = draw_text(self.img, x, baseline, text, fnt, fill, tracking)
        self.boxes.append((box, what or text))
        return box

    def check(self):
        for box, what in self.boxes:
            for c in self.controls.values():
                if overlaps(box, c.rect):
                    sys.exit(f"printing '{what}' at {box} lies under control {c.name} {c.rect}")
        for i, (a, wa) in enumerate(self.boxes):
            for b, wb in self.boxes[i + 1:]:
                if overlaps(a, b):
                    sys.exit(f"printing '{wa}' at {a} overlaps '{wb}' at {b}")


def background(controls):
    panels = layout_panels(controls)
    # every control on a panel, panels apart from each other
    for c in controls.values():
        if not any(inside(c.rect, p) for p in panels.values()):
            sys.exit(f"control {c.name} {c.rect} is on no panel")
    titles = list(panels)
    for i, a in enumerate(titles):
        for b in titles[i + 1:]:
            if overlaps(panels[a], panels[b]):
                sys.exit(f"panels {a} {panels[a]} and {b} {panels[b]} overlap")

    s = SS_BG
    big = vertical_gradient((WIDTH * s, HEIGHT * s), FRAME_TOP, FRAME_BOTTOM)
    d = ImageDraw.Draw(big)

    def rr(box, r, fill):
        x0, y0, x1, y1 = box
        d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=fill)

    # the outer frame's edge and the four screws
    d.rectangle([0, 0, WIDTH * s - 1, s - 1], fill=(44, 50, 60))
    d.rectangle([0, HEIGHT * s - s, WIDTH * s - 1, HEIGHT * s - 1], fill=(9, 10, 13))
    for sx, sy in ((9, 9), (WIDTH - 9, 9), (9, HEIGHT - 9), (WIDTH - 9, HEIGHT - 9)):
        screw(d, sx, sy, s)

    for title, (x0, y0, x1, y1) in panels.items():
        rr((x0 - 1, y0 - 1, x1 + 1, y1 + 1), 6, PANEL_OUTLINE)
        rr((x0, y0, x1, y1), 5, PANEL_RIM)
        rr((x0, y0 + 1, x1, y1), 5, PANEL)

    # the slots of the equaliser sliders
    for name in EQ:
        c = controls[name]
        slot(d, c, s)

    img = big.resize((WIDTH, HEIGHT), Image.BOX)
    pr = Printer(img, controls)

    # section titles, each with a rule to the panel's right edge
    ch_title = cap_height(F_TITLE)
    for title, (x0, y0, x1, y1) in panels.items():
        base = y0 + 4 + ch_title
        box = pr.text(x0 + 8, base, title, F_TITLE, AMBER_TITLE, 1.0)
        ry = base - ch_title // 2 - 1
        ImageDraw.Draw(img).line([(box[2] + 6, ry), (x1 - 8, ry)], fill=AMBER_RULE)

    # knob labels, under the knobs
    ch = cap_height(F_LABEL)
    for name, label in KNOB_LABELS.items():
        c = controls[name]
        fnt, tracking = fit(label, c.w + 6)
        pr.text(c.cx, c.rect[3] + 2 + ch, label, fnt, LABEL, tracking, "centre", name)

    # the oscillators: headings above the first row, numbers beside the rows
    headings(pr, controls, OSC_HEADINGS)
    row_numbers(pr, controls, OSC_ROWS)
    headings(pr, controls, LFO_HEADINGS)
    row_numbers(pr, controls, LFO_ROWS)

    # voice: the mono button's name beside it
    mono = controls["Mono"]
    pr.text(mono.rect[2] + 5, int(round(mono.cy + ch / 2)), "MONO", F_LABEL, LABEL, 0.4, what="Mono")

    # mix: the two solo buttons sit above the carrier and voice knobs
    car = controls["MixMonCar"]
    pr.text(car.rect[0] - 6, int(round(car.cy + ch / 2)), "SOLO", F_LABEL, LABEL, 0.4, "right",
            "MixMonCar")

    eq_printing(pr, img, controls)
    logo(pr, img, panels)
    pr.check()
    # the voice lamp stands on a panel, clear of every control and all printing
    if not any(inside(VOICE_LAMP, p) for p in panels.values()):
        sys.exit(f"the voice lamp {VOICE_LAMP} is on no panel")
    for c in controls.values():
        if overlaps(VOICE_LAMP, c.rect):
            sys.exit(f"the voice lamp {VOICE_LAMP} lies over control {c.name} {c.rect}")
    for box, what in pr.boxes:
        if overlaps(VOICE_LAMP, box):
            sys.exit(f"the voice lamp {VOICE_LAMP} lies over the printing '{what}' at {box}")
    # knobs, buttons, switches and the voice lamp lie on the bare panel colour their edges are
    # smoothed against
    px = img.load()
    flat = [(c.name, c.rect) for c in controls.values() if c.type != SLIDER]
    for name, (x0, y0, x1, y1) in flat + [("the voice lamp", VOICE_LAMP)]:
        if any(px[x, y] != PANEL for y in range(y0, y1) for x in range(x0, x1)):
            sys.exit(f"the panel under {name} {(x0, y0, x1, y1)} is not flat")
    return img


def fit(text, width):
    """The label font and letter spacing that keep `text` within `width` pixels."""
    for fnt, tracking in ((F_LABEL, 0.4), (F_LABEL, 0.0), (F_SMALL, 0.3), (F_SMALL, 0.0)):
        if text_width(text, fnt, tracking) <= width:
            return fnt, tracking
    sys.exit(f"label {text} is wider than {width} pixels")


def screw(d, cx, cy, s):
    r = 4.2
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(8, 9, 11))
    r = 3.5
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(70, 76, 86))
    r = 2.9
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(46, 51, 60))
    a = math.radians(30)
    dx, dy = 2.6 * math.cos(a), 2.6 * math.sin(a)
    d.line([((cx - dx) * s, (cy - dy) * s), ((cx + dx) * s, (cy + dy) * s)], fill=(14, 15, 18),
           width=int(1.1 * s))


def handle_rows(c):
    """The rows of the handle's line at nine even steps of its travel, top to bottom. The handle's
    top runs from the slider's top to 64 - 8 - 1 rows lower."""
    travel = c.h - HANDLE_H - 1
    return [c.y + HANDLE_LINE + (travel * i) // 8 for i in range(9)]


def slot(d, c, s):
    """The groove a 16 x 8 handle travels along, with a scale on both sides."""
    x0, y0, x1, y1 = c.rect
    cx = (x0 + x1) / 2
    rows = handle_rows(c)
    first, last = rows[0], rows[-1]
    # scale: nine marks, the middle and the ends longer
    for i, y in enumerate(rows):
        long_mark = i in (0, 4, 8)
        ln = 4 if long_mark else 2.5
        col = LABEL_DIM if long_mark else (84, 93, 106)
        for xa, xb in ((x0 + 0.5, x0 + 0.5 + ln), (x1 - 0.5 - ln, x1 - 0.5)):
            d.rectangle([xa * s, y * s, xb * s - 1, (y + 1) * s - 1], fill=col)
    # the groove
    gx0, gx1 = cx - 2, cx + 2
    gy0, gy1 = first - 3, last + 5
    d.rounded_rectangle([gx0 * s, gy0 * s, gx1 * s - 1, gy1 * s - 1], radius=2 * s, fill=(58, 66, 80))
    d.rounded_rectangle([gx0 * s, gy0 * s, gx1 * s - 1, (gy1 - 0.8) * s - 1], radius=2 * s,
                        fill=(6, 7, 9))


def headings(pr, controls, pairs):
    top = min(controls[n].y for n, _ in pairs)
    for name, text in pairs:
        c = controls[name]
        pr.text(c.cx, top - 2, text, F_LABEL, LABEL, 0.4, "centre", name)


def row_numbers(pr, controls, names):
    ch = cap_height(F_ROW)
    for i, name in enumerate(names):
        c = controls[name]
        cx = c.x - 14
        base = int(round(c.cy + ch / 2))
        pr.text(cx, base, str(i + 1), F_ROW, AMBER_TITLE, 0, "centre", f"{name} row")


def eq_printing(pr, img, controls):
    sl = [controls[n] for n in EQ]
    ch = cap_height(F_SMALL)
    top = min(c.y for c in sl)
    # band numbers just above the slots
    for i, c in enumerate(sl):
        pr.text(c.cx, top - 3, str(i + 1), F_LABEL, LABEL, 0, "centre", c.name)
    # above them the group name between LOW and HIGH
    base = top - 3 - cap_height(F_LABEL) - 5
    left, right = sl[0].x, sl[-1].rect[2]
    mid = (left + right) / 2
    box = pr.text(mid, base, "EQ", F_LABEL, AMBER_TITLE, 1.0, "centre", "EQ")
    lo = pr.text(left, base, "LOW", F_SMALL, LABEL_DIM, 0.4, "left", "EQ low")
    hi = pr.text(right, base, "HIGH", F_SMALL, LABEL_DIM, 0.4, "right", "EQ high")
    d = ImageDraw.Draw(img)
    ry = base - cap_height(F_LABEL) // 2
    d.line([(lo[2] + 4, ry), (box[0] - 5, ry)], fill=(78, 88, 102))
    d.line([(box[2] + 5, ry), (hi[0] - 4, ry)], fill=(78, 88, 102))
    # the scale's values left of the first slot: boost at the top, flat, cut at the bottom
    c = sl[0]
    rows = handle_rows(c)
    for y, t in ((rows[0], "+"), (rows[4], "0"), (rows[-1], "\u2212")):
        pr.text(c.x - 3, int(round(y + 0.5 + ch / 2)), t, F_LABEL, LABEL, 0, "right", "eq " + t)


def logo(pr, img, panels):
    left = panels["OSCILLATORS"][0]
    top_limit = panels["OSCILLATORS"][1]
    base = top_limit - 9
    x = left + 14
    box = pr.text(x, base, "MARLUNE", F_LOGO, (222, 226, 232), 3.5, what="logo")
    d = ImageDraw.Draw(img)
    # an amber bar under the name
    d.rectangle([box[0], base + 3, box[2], base + 4], fill=AMBER)


# ---------------------------------------------------------------------------------------------


def main():
    controls = read_controls()
    OUT.mkdir(exist_ok=True)
    pictures = {}
    pictures[227] = background(controls)
    pictures[224] = knob_strip(100, "plain")
    pictures[239] = knob_strip(101, "centre")
    pictures[240] = knob_strip(49, "tune")
    pictures[242] = knob_strip(13, "steps")
    pictures[241] = knob_strip(9, "steps")
    osc_waves = ["noise", "sine", "tri", "square", "rise"]
    lfo_waves = ["steps", "sine", "tri", "square", "rise", "fall"]
    pictures[232] = stack([switch_frame(32, 5, i, wave_icon(k, 32)) for i, k in enumerate(osc_waves)])
    pictures[234] = stack([switch_frame(32, 6, i, wave_icon(k, 32)) for i, k in enumerate(lfo_waves)])
    pictures[248] = destination_strip()
    pictures[229] = two_frames(round_button)
    for rid, legend in ((244, "OSC1"), (245, "OSC2"), (246, "OSC3")):
        pictures[rid] = two_frames(lambda on, legend=legend: legend_button(32, legend, on))
    pictures[247] = two_frames(lambda on: legend_button(64, "FILTER", on))
    pictures[249] = two_frames(small_button)
    pictures[250] = stack([voice_lamp(state) for state in VOICE_LAMP_STATES])
    pictures[230] = fader_cap(16, 16, 7)
    pictures[202] = fader_cap(16, 8, HANDLE_LINE)
    for rid in (137, 141, 142, 131, 235, 236, 237):
        w, h, _, _ = RESOURCES[rid]
        pictures[rid] = plain_picture(w, h)

    for rid, (w, h, bpp, _) in sorted(RESOURCES.items()):
        img = pictures[rid]
        if img.size != (w, h):
            sys.exit(f"picture {rid} is {img.size}, not {(w, h)}")
        write_bmp(OUT / f"{rid}.bmp", img, bpp)
    stale = [p for p in OUT.glob("*.bmp") if p.stem not in {str(r) for r in RESOURCES}]
    for p in stale:
        p.unlink()


if __name__ == "__main__":
    main()
