#!/usr/bin/python3
"""Draws the pictures under resources/Picture/ from simple flat shapes.

Each picture is drawn at four times its size and scaled down, which smooths
its edges. Needs Pillow (Debian package python3-pil):
    /usr/bin/python3 tools/make_pictures.py
"""
import math
import os

from PIL import Image, ImageDraw

SCALE = 4
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                     "resources", "Picture"))

ACCENT = (21, 124, 160)
ACCENT_LIGHT = (64, 178, 218)
PANEL = (48, 48, 52)
PANEL_LIGHT = (78, 78, 84)
LINE = (154, 152, 153)
TEXT = (230, 230, 230)
MUTED = (150, 150, 156)
RED = (226, 60, 60)
CAR_BODY = (70, 72, 78)
# A control that takes no input: its lines and grounds quieter, its "on" a dimmed accent.
DIM_LINE = (74, 74, 80)
DIM_GROUND = (56, 56, 62)
DIM_ACCENT = (44, 63, 71)
DIM_ACCENT_LINE = (61, 87, 98)
DIM_KNOB = (120, 120, 126)
GLASS = (38, 52, 64)


class Canvas:
    """A transparent picture drawn in picture pixels and scaled down on save."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.size = (width, height)
        self.image = Image.new("RGBA", (width * SCALE, height * SCALE), background)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _box(x0, y0, x1, y1):
        return [round(x0 * SCALE), round(y0 * SCALE), round(x1 * SCALE) - 1, round(y1 * SCALE) - 1]

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0.0):
        self.draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius=round(radius * SCALE),
                                    fill=fill, outline=outline, width=round(width * SCALE))

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1.0):
        self.draw.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=fill,
                          outline=outline, width=round(width * SCALE))

    def circle(self, cx, cy, r, fill=None, outline=None, width=1.0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def polygon(self, points, fill):
        self.draw.polygon([(x * SCALE, y * SCALE) for x, y in points], fill=fill)

    def line(self, points, fill, width=1.0):
        scaled = [(x * SCALE, y * SCALE) for x, y in points]
        self.draw.line(scaled, fill=fill, width=round(width * SCALE), joint="curve")
        r = width * SCALE / 2
        for x, y in (scaled[0], scaled[-1]):
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, cx, cy, r, start, end, fill, width=1.0):
        self.draw.arc(self._box(cx - r, cy - r, cx + r, cy + r), start, end, fill=fill,
                      width=round(width * SCALE))

    def result(self):
        return self.image.resize(self.size, Image.LANCZOS)

    def save(self, name):
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.result().save(path, optimize=True)


# Logos --------------------------------------------------------------------------------------

def draw_logo_mark(c, x, y, size, colour):
    """Rounded square with three equaliser bars and a wave across them."""
    c.rect(x, y, x + size, y + size, fill=colour, radius=size * 0.22)
    bar_w = size * 0.14
    for i, h in enumerate((0.45, 0.7, 0.35)):
        bx = x + size * (0.2 + 0.24 * i)
        c.rect(bx, y + size * (0.85 - h), bx + bar_w, y + size * 0.85, fill=(255, 255, 255, 235),
               radius=bar_w / 2)


def top_logo():
    c = Canvas(80, 30)
    draw_logo_mark(c, 4, 3, 24, ACCENT)
    points = [(32 + i * 1.5, 15 - 7 * math.sin(i * 0.55) * math.exp(-i * 0.02)) for i in range(30)]
    c.line(points, fill=ACCENT_LIGHT, width=2.2)
    c.save("toplogo.png")


def window_icon():
    sizes = [16, 24, 32, 48, 64, 128, 256]
    c = Canvas(256, 256)
    draw_logo_mark(c, 8, 8, 240, ACCENT)
    c.result().save(os.path.join(ROOT, "logo.ico"), sizes=[(s, s) for s in sizes])


def about_picture():
    c = Canvas(160, 160)
    c.circle(80, 80, 76, fill=PANEL, outline=ACCENT, width=3)
    draw_logo_mark(c, 40, 40, 80, ACCENT)
    c.arc(80, 80, 64, 200, 340, fill=ACCENT_LIGHT, width=3)
    c.save("about.png")


# File browser -------------------------------------------------------------------------------

def folder_icon():
    c = Canvas(20, 20)
    c.rect(2, 4, 9, 8, fill=(214, 168, 64), radius=1.5)
    c.rect(2, 6, 18, 16, fill=(240, 190, 80), radius=1.5)
    c.save("file.png")


def music_file_icon():
    c = Canvas(20, 20)
    c.polygon([(4, 2), (12, 2), (16, 6), (16, 18), (4, 18)], fill=(220, 220, 226))
    c.polygon([(12, 2), (16, 6), (12, 6)], fill=(170, 170, 178))
    c.line([(11, 8.5), (11, 14.5)], fill=ACCENT, width=1.4)
    c.line([(11, 8.5), (13.5, 9.5)], fill=ACCENT, width=1.4)
    c.circle(9.6, 14.6, 1.9, fill=ACCENT)
    c.save("file2.png")


# Buttons and sliders ------------------------------------------------------------------------

def channel_button_pictures():
    hover = Canvas(60, 28)
    hover.rect(0.5, 0.5, 59.5, 27.5, fill=PANEL_LIGHT, outline=(120, 120, 128), width=1, radius=4)
    hover.save("PushButton/CH_Hover.png")
    focus = Canvas(60, 28)
    focus.rect(0.5, 0.5, 59.5, 27.5, fill=ACCENT, outline=ACCENT_LIGHT, width=1, radius=4)
    focus.save("PushButton/CH_Focu.png")


def switch_pictures():
    for name, on, track, knob in (("switch_off.png", False, (90, 90, 96), (240, 240, 240)),
                                  ("switch_on.png", True, ACCENT, (240, 240, 240)),
                                  ("switch_off_Dis.png", False, DIM_GROUND, DIM_KNOB),
                                  ("switch_on_Dis.png", True, DIM_ACCENT, DIM_KNOB)):
        c = Canvas(50, 24)
        c.rect(1, 3, 49, 21, fill=track, radius=9)
        c.circle(39 if on else 11, 12, 8, fill=knob)
        c.save("PushButton/" + name)


def slider_handles():
    for name, ring in (("MainVolSlider_Normal.png", LINE), ("MainVolSlider_Focus.png", ACCENT_LIGHT)):
        c = Canvas(16, 16)
        c.circle(8, 8, 7.2, fill=(235, 235, 238), outline=ring, width=1.6)
        c.circle(8, 8, 2.2, fill=ring)
        c.save("Slider/H/" + name)
    for name, ring in (("EqSlider_Normal.png", LINE), ("EqSlider_Focus.png", ACCENT_LIGHT)):
        c = Canvas(18, 10)
        c.rect(0.5, 0.5, 17.5, 9.5, fill=(235, 235, 238), outline=ring, width=1.4, radius=3)
        c.line([(4, 5), (14, 5)], fill=ring, width=1.2)
        c.save("Slider/V/" + name)


def combo_arrow():
    c = Canvas(12, 12)
    c.polygon([(2, 4), (10, 4), (6, 9)], fill=TEXT)
    c.save("Controls/arrow_down.png")


def radio_indicators():
    for name, on, ring in (("radio_off.png", False, LINE), ("radio_on.png", True, ACCENT_LIGHT),
                           ("radio_off_Dis.png", False, DIM_LINE),
                           ("radio_on_Dis.png", True, DIM_ACCENT_LINE)):
        c = Canvas(14, 14)
        c.circle(7, 7, 6, fill=(30, 30, 30), outline=ring, width=1.2)
        if on:
            c.circle(7, 7, 3, fill=ring)
        c.save("Controls/" + name)


# Title bar ----------------------------------------------------------------------------------

def title_buttons():
    pictures = {
        "min.png": lambda c: c.line([(5, 10), (15, 10)], fill=TEXT, width=1.6),
        "max.png": lambda c: c.rect(5, 5, 15, 15, outline=TEXT, width=1.5, radius=1),
        "normal.png": lambda c: (c.rect(7.5, 4.5, 15.5, 12.5, outline=TEXT, width=1.4, radius=1),
                                 c.rect(4.5, 7.5, 12.5, 15.5, fill=(48, 48, 52),
                                        outline=TEXT, width=1.4, radius=1)),
        "close.png": lambda c: (c.line([(5.5, 5.5), (14.5, 14.5)], fill=TEXT, width=1.6),
                                c.line([(5.5, 14.5), (14.5, 5.5)], fill=TEXT, width=1.6)),
    }
    for name, paint in pictures.items():
        c = Canvas(20, 20)
        paint(c)
        c.save("Title/" + name)


# Player bar ---------------------------------------------------------------------------------

def player_buttons():
    def triangle(c, x, flip):
        pts = [(x, 6), (x, 18), (x + 9, 12)] if not flip else [(x + 9, 6), (x + 9, 18), (x, 12)]
        c.polygon(pts, fill=TEXT)

    def loop_arrows(c):
        c.arc(12, 12, 7, 200, 340, fill=TEXT, width=1.8)
        c.arc(12, 12, 7, 20, 160, fill=TEXT, width=1.8)
        c.polygon([(17.5, 5), (20.5, 9.5), (15, 10)], fill=TEXT)
        c.polygon([(6.5, 19), (3.5, 14.5), (9, 14)], fill=TEXT)

    def repeat_one(c):
        loop_arrows(c)
        c.line([(12, 9.5), (12, 14.5)], fill=ACCENT_LIGHT, width=1.8)

    def shuffle(c):
        c.line([(4, 8), (9, 8), (15, 16), (19, 16)], fill=TEXT, width=1.6)
        c.line([(4, 16), (9, 16), (15, 8), (19, 8)], fill=TEXT, width=1.6)
        c.polygon([(18, 5), (22, 8), (18, 11)], fill=TEXT)
        c.polygon([(18, 13), (22, 16), (18, 19)], fill=TEXT)

    def sequence(c):
        for y in (7, 12, 17):
            c.line([(4, y), (14, y)], fill=TEXT, width=1.6)
        c.polygon([(16, 13), (22, 13), (19, 19)], fill=TEXT)

    pictures = {
        "previous.png": lambda c: (c.rect(5, 6, 7, 18, fill=TEXT), triangle(c, 8, True),
                                   triangle(c, 13, True)),
        "next.png": lambda c: (triangle(c, 3, False), triangle(c, 8, False),
                               c.rect(17, 6, 19, 18, fill=TEXT)),
        "play.png": lambda c: c.polygon([(8, 5), (8, 19), (19, 12)], fill=TEXT),
        "pause.png": lambda c: (c.rect(7, 5, 10.5, 19, fill=TEXT, radius=1),
                                c.rect(13.5, 5, 17, 19, fill=TEXT, radius=1)),
        "mode1.png": loop_arrows,
        "mode2.png": repeat_one,
        "mode3.png": shuffle,
        "mode4.png": sequence,
        "list.png": lambda c: [c.line([(5, y), (19, y)], fill=TEXT, width=1.8) for y in (7, 12, 17)],
    }
    for name, paint in pictures.items():
        c = Canvas(24, 24)
        paint(c)
        c.save("Player/" + name)


def player_logos():
    c = Canvas(28, 28)
    c.circle(14, 14, 12.5, fill=PANEL_LIGHT, outline=ACCENT, width=1.5)
    c.circle(14, 14, 4.5, fill=ACCENT)
    c.circle(14, 14, 1.5, fill=PANEL_LIGHT)
    c.save("Player/player_logo.png")
    c = Canvas(28, 28)
    c.circle(14, 14, 12.5, fill=(0, 110, 200))
    c.line([(9, 9.5), (18.5, 18), (14, 22), (14, 6), (18.5, 10), (9, 18.5)], fill=(255, 255, 255),
           width=1.8)
    c.save("Player/bt_logo.png")


# Car view -----------------------------------------------------------------------------------

def car_view():
    w, h = 207, 403
    c = Canvas(w, h)
    for x in (14, 193):
        for y in (82, 318):
            c.rect(x - 11, y - 30, x + 11, y + 30, fill=(24, 24, 26), radius=8)
    c.rect(18, 10, w - 18, h - 8, fill=CAR_BODY, outline=(112, 114, 122), width=2, radius=60)
    c.rect(34, 40, w - 34, 70, fill=(84, 86, 92), radius=20)
    c.polygon([(40, 110), (w - 40, 110), (w - 30, 150), (30, 150)], fill=GLASS)
    c.rect(36, 158, w - 36, 292, fill=(62, 64, 70), radius=10)
    c.polygon([(34, 300), (w - 34, 300), (w - 42, 330), (42, 330)], fill=GLASS)
    for x0 in (22, w - 30):
        c.polygon([(x0, 160), (x0 + 8, 156), (x0 + 8, 290), (x0, 286)], fill=GLASS)
    for cx in (70, w - 70):
        c.rect(cx - 24, 186, cx + 24, 226, fill=(54, 56, 62), radius=10)
        c.rect(cx - 24, 244, cx + 24, 284, fill=(54, 56, 62), radius=10)
    c.circle(70, 170, 11, outline=(120, 122, 130), width=2.5)
    c.rect(w / 2 - 10, 350, w / 2 + 10, 382, fill=(84, 86, 92), radius=5)
    c.save("car/carMax.png")


def speaker(c, cx, cy, r, ring, cone, side):
    c.circle(cx, cy, r, fill=(36, 36, 40), outline=ring, width=max(1.5, r * 0.12))
    c.circle(cx, cy, r * 0.62, fill=cone)
    c.circle(cx, cy, r * 0.24, fill=ring)
    if side:
        tip = cx + side * (r + r * 0.05)
        c.polygon([(tip, cy), (tip - side * r * 0.32, cy - r * 0.28),
                   (tip - side * r * 0.32, cy + r * 0.28)], fill=ring)


def full_range(c, w, h, ring, cone, side):
    c.rect(2, 2, w - 2, h - 2, fill=(36, 36, 40), outline=ring, width=2, radius=8)
    speaker(c, w / 2, h * 0.28, w * 0.17, ring, cone, 0)
    speaker(c, w / 2, h * 0.66, w * 0.3, ring, cone, 0)
    x = w - 4 if side > 0 else 4
    c.polygon([(x, h / 2), (x - side * 6, h / 2 - 5), (x - side * 6, h / 2 + 5)], fill=ring)


def speaker_icons():
    looks = {"normal": (LINE, (96, 96, 104)), "selected": (ACCENT_LIGHT, ACCENT),
             "normal_Dis": (DIM_LINE, DIM_GROUND), "selected_Dis": (DIM_ACCENT_LINE, DIM_ACCENT)}
    # Each look's picture, and its twin for an icon that takes no input.
    names = lambda normal, selected: (("normal", normal), ("selected", selected),
                                      ("normal_Dis", normal.replace(".png", "_Dis.png")),
                                      ("selected_Dis", selected.replace(".png", "_Dis.png")))
    round_icons = {"L_Hi": (36, -1), "R_Hi": (36, 1), "L_Cen": (40, -1), "R_Cen": (40, 1),
                   "L_SUB": (60, -1), "R_SUB": (60, 1), "Cen_Hi": (36, 0), "Cen_Cen": (44, 0)}
    for base, (size, side) in round_icons.items():
        for look, name in names(base + "_Nor.png", base + "_SEL.png"):
            c = Canvas(size, size)
            ring, cone = looks[look]
            speaker(c, size / 2, size / 2, size / 2 - size * 0.09, ring, cone, side)
            c.save("car/trumpet/" + name)
    for look, name in names("SUB_NOR.png", "SUB_SEL.png"):
        c = Canvas(60, 60)
        ring, cone = looks[look]
        c.rect(2, 2, 58, 58, fill=(30, 30, 34), outline=ring, width=2, radius=10)
        speaker(c, 30, 30, 22, ring, cone, 0)
        c.save("car/trumpet/" + name)
    for side, prefix in ((-1, "L"), (1, "R")):
        for look, name in names(prefix + "_Full_Normal.png", prefix + "_Full_Focus.png"):
            c = Canvas(56, 70)
            ring, cone = looks[look]
            full_range(c, 56, 70, ring, cone, side)
            c.save("car/trumpet/" + name)


def main():
    top_logo()
    window_icon()
    about_picture()
    folder_icon()
    music_file_icon()
    channel_button_pictures()
    switch_pictures()
    slider_handles()
    combo_arrow()
    radio_indicators()
    title_buttons()
    player_buttons()
    player_logos()
    car_view()
    speaker_icons()


if __name__ == "__main__":
    main()
