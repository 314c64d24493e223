#!/usr/bin/python3
"""Builds resources/Picture/iconFont.ttf, the application's icon font.

Every glyph is drawn here from simple geometry (rectangles, polygons, ring
sectors) on a 1024-unit em; run with the system Python that has fontforge:
    /usr/bin/python3 tools/make_icon_font.py
"""
import math
import os
import sys

# A fixed time stamp in the font's tables keeps the output the same on every run.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1765497600")

import fontforge  # noqa: E402

EM = 1024
ASCENT = 896
DESCENT = 128
CENTRE_Y = 384  # vertical middle of the icon box (-128 .. 896)
ARC_STEPS = 48

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                      "Picture", "iconFont.ttf")


def ring_sector(cx, cy, r_in, r_out, start_deg, end_deg):
    """Closed outline of a ring piece between two angles (counter-clockwise)."""
    outer = []
    inner = []
    for i in range(ARC_STEPS + 1):
        a = math.radians(start_deg + (end_deg - start_deg) * i / ARC_STEPS)
        outer.append((cx + r_out * math.cos(a), cy + r_out * math.sin(a)))
        inner.append((cx + r_in * math.cos(a), cy + r_in * math.sin(a)))
    return outer + inner[::-1]


def bar(x0, y0, x1, y1, width):
    """Rectangle of the given width around the segment (x0, y0) - (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx = -(y1 - y0) / length * width / 2
    ny = (x1 - x0) / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def stadium(cx, cy, half_length, radius, angle_deg):
    """Outline of a rounded bar (two half circles joined), rotated about its centre."""
    points = []
    for end, sweep in ((half_length, -90), (-half_length, 90)):
        for i in range(ARC_STEPS // 2 + 1):
            a = math.radians(sweep + 180 * i / (ARC_STEPS // 2))
            points.append((end + radius * math.cos(a), radius * math.sin(a)))
    turn = math.radians(angle_deg)
    c, s = math.cos(turn), math.sin(turn)
    return [(cx + x * c - y * s, cy + x * s + y * c) for x, y in points]


def speaker_body():
    box = [(150, 254), (150, 514), (330, 514), (330, 254)]
    cone = [(300, 254), (300, 514), (560, 734), (560, 34)]
    return [box, cone]


def speaker_on():
    waves = [ring_sector(560, CENTRE_Y, 130, 195, -48, 48),
             ring_sector(560, CENTRE_Y, 255, 320, -48, 48)]
    return speaker_body() + waves


def speaker_muted():
    cx, cy, d = 770, CENTRE_Y, 120
    cross = [bar(cx - d, cy - d, cx + d, cy + d, 64), bar(cx - d, cy + d, cx + d, cy - d, 64)]
    return speaker_body() + cross


def arrow_back():
    return [[(120, 384), (430, 694), (430, 494), (880, 494), (880, 274), (430, 274), (430, 74)]]


def refresh():
    cx, cy, r_in, r_out = 512, CENTRE_Y, 250, 330
    start = 60
    ring = ring_sector(cx, cy, r_in, r_out, start, 350)
    a = math.radians(start)
    mid = (r_in + r_out) / 2
    base_in = (cx + (mid - 120) * math.cos(a), cy + (mid - 120) * math.sin(a))
    base_out = (cx + (mid + 120) * math.cos(a), cy + (mid + 120) * math.sin(a))
    tip = (cx + mid * math.cos(a) + 150 * math.sin(a), cy + mid * math.sin(a) - 150 * math.cos(a))
    return [ring, [base_in, base_out, tip]]


def link():
    shapes = []
    for sign in (-1, 1):
        cx, cy = 512 + sign * 156, CENTRE_Y + sign * 156
        shapes.append(stadium(cx, cy, 90, 115, 45))
        shapes.append(stadium(cx, cy, 90, 60, 45)[::-1])
    shapes.append(bar(420, CENTRE_Y - 92, 604, CENTRE_Y + 92, 64))
    return shapes


GLYPHS = {
    0xE600: ("speaker", speaker_on),
    0xE747: ("speaker_muted", speaker_muted),
    0xE61A: ("back", arrow_back),
    0xE7CB: ("refresh", refresh),
    0xE6BC: ("link", link),
}


def draw(glyph, contours):
    pen = glyph.glyphPen()
    for contour in contours:
        pen.moveTo(tuple(round(v) for v in contour[0]))
        for point in contour[1:]:
            pen.lineTo(tuple(round(v) for v in point))
        pen.closePath()
    pen = None
    glyph.correctDirection()
    glyph.removeOverlap()
    glyph.simplify()
    glyph.round()
    glyph.width = EM


def build(path):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.fontname = "DspIcons"
    font.familyname = "DspIcons"
    font.fullname = "DspIcons"
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = ""
    space = font.createChar(0x20, "space")
    space.width = EM // 2
    for code, (name, shape) in sorted(GLYPHS.items()):
        draw(font.createChar(code, name), shape())
    font.generate(path)
    font.close()


if __name__ == "__main__":
    build(os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else OUTPUT))
