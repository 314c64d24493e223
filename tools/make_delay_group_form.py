#!/usr/bin/python3
"""Writes the form of the delay group dialog, src/dialogs/delay_group_dialog.ui.

Twelve channel rows (odd channels on the left, even ones on the right) around the car view
with its 26 speaker icons at fixed places:
    python3 tools/make_delay_group_form.py
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "src", "dialogs", "delay_group_dialog.ui")

# x, y, width, height from the car view's top-left corner, icons 1..26.
ICONS = [
    (115, 129, 41, 43), (400, 129, 41, 43), (115, 190, 41, 43), (400, 190, 41, 43),
    (94, 240, 68, 77), (397, 240, 68, 77), (120, 330, 41, 43), (400, 330, 41, 43),
    (115, 384, 50, 50), (400, 384, 50, 50), (84, 500, 68, 77), (397, 500, 68, 77),
    (200, 76, 41, 43), (300, 73, 50, 50), (245, 76, 41, 43), (172, 580, 68, 77),
    (250, 580, 68, 77), (330, 580, 68, 77), (115, 440, 50, 50), (400, 440, 50, 50),
    (170, 360, 50, 60), (340, 360, 52, 60), (26, 240, 68, 77), (465, 240, 68, 77),
    (16, 500, 68, 77), (465, 500, 68, 77),
]
UNITS = [("mm", "毫秒"), ("cm", "厘米"), ("inch", "英寸")]
CAR_VIEW_HEIGHT = 660
DELAY_BOX_WIDTH = 54


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append(" " * self.depth + text)

    def open(self, text):
        self.line(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.line(text)

    def prop(self, name, body):
        self.open(f'<property name="{name}">')
        self.line(body)
        self.close("</property>")

    def size(self, name, width, height):
        self.prop(name, f"<size><width>{width}</width><height>{height}</height></size>")

    def string(self, name, text, translate=True):
        notr = "" if translate else ' notr="true"'
        self.prop(name, f"<string{notr}>{escape(text)}</string>")

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def double(self, name, value):
        self.prop(name, f"<double>{value}</double>")

    def margins(self, value, bottom=None):
        for side in ("left", "top", "right"):
            self.number(f"{side}Margin", value)
        self.number("bottomMargin", value if bottom is None else bottom)

    def spacer(self, name, vertical):
        self.open(f'<spacer name="{name}">')
        self.prop("orientation", "<enum>Qt::Vertical</enum>" if vertical
                  else "<enum>Qt::Horizontal</enum>")
        self.size("sizeHint", 20, 20)
        self.close("</spacer>")


def widget_item(w, cls, name, body, row=None, column=None, span=None):
    place = ""
    if row is not None:
        place = f' row="{row}" column="{column}"'
        if span:
            place += f' rowspan="{span[0]}" colspan="{span[1]}"'
    w.open(f"<item{place}>")
    w.open(f'<widget class="{cls}" name="{name}">')
    body(w)
    w.close("</widget>")
    w.close("</item>")


def level_line(w, n):
    w.open('<item row="0" column="0" colspan="2">')
    w.open(f'<layout class="QHBoxLayout" name="level_layout_{n}">')
    w.number("spacing", 4)

    def label(w):
        w.size("minimumSize", 35, 26)
        w.size("maximumSize", 35, 26)
        w.string("text", f"CH{n}", translate=False)

    def slider(w):
        w.prop("orientation", "<enum>Qt::Horizontal</enum>")

    def mute(w):
        w.size("minimumSize", 43, 19)
        w.size("maximumSize", 43, 19)
        w.string("text", "", translate=False)

    def level(w):
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.prop("buttonSymbols", "<enum>QAbstractSpinBox::NoButtons</enum>")
        w.string("suffix", "dB", translate=False)
        w.double("minimum", -60.0)
        w.double("maximum", 0.0)

    widget_item(w, "QLabel", f"ch{n}_label", label)
    widget_item(w, "QSlider", f"mute{n}_horizontalSlider", slider)
    widget_item(w, "QPushButton", f"mute{n}_pushButton", mute)
    widget_item(w, "channel_volume_DoubleSpinBox_control", f"mute{n}_doubleSpinBox", level)
    w.close("</layout>")
    w.close("</item>")


def group_buttons(w, n):
    w.open('<item row="2" column="0">')
    w.open(f'<layout class="QHBoxLayout" name="group_layout_{n}">')
    w.number("spacing", 0)
    names = [(f"CH{n}_Button{k}", str(k)) for k in range(1, 7)] + [(f"CH{n}_Buttonx", "X")]
    for name, text in names:
        def button(w, text=text):
            w.size("maximumSize", 20, 20)
            w.prop("font", "<font><family>Arial</family><pointsize>10</pointsize></font>")
            w.string("text", text, translate=False)
        widget_item(w, "QPushButton", name, button)
    w.close("</layout>")
    w.close("</item>")


def delay_boxes(w, n):
    w.open('<item row="1" column="1" rowspan="2">')
    w.open(f'<layout class="QFormLayout" name="delay_layout_{n}">')
    w.number("horizontalSpacing", 6)
    w.number("verticalSpacing", 1)
    for row, (unit, text) in enumerate(UNITS):
        w.open(f'<item row="{row}" column="0">')
        w.open(f'<widget class="delay_DoubleSpinBox_control" name="delay_{unit}{n}_doubleSpinBox">')
        # "20.000" whole at the style sheet's 12 px.
        w.size("minimumSize", DELAY_BOX_WIDTH, 0)
        w.size("maximumSize", DELAY_BOX_WIDTH, 16777215)
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.prop("buttonSymbols", "<enum>QAbstractSpinBox::NoButtons</enum>")
        w.number("decimals", 3)
        w.double("maximum", 20.0)
        w.double("singleStep", 0.001)
        w.close("</widget>")
        w.close("</item>")
        w.open(f'<item row="{row}" column="1">')
        w.open(f'<widget class="QLabel" name="unit_{unit}_label_{n}">')
        w.string("text", text)
        w.close("</widget>")
        w.close("</item>")
    w.close("</layout>")
    w.close("</item>")


def row_panel(w, n):
    w.open("<item>")
    w.open(f'<widget class="QWidget" name="ch_widget_{n}">')
    w.open(f'<layout class="QGridLayout" name="row_grid_{n}">')
    w.margins(4)
    w.open('<item row="0" column="0">')
    w.open(f'<layout class="QGridLayout" name="row_inner_grid_{n}">')
    w.number("spacing", 4)
    w.number("bottomMargin", 0)
    level_line(w, n)
    w.open('<item row="1" column="0">')
    w.open(f'<widget class="QSlider" name="delay{n}_horizontalSlider">')
    w.prop("orientation", "<enum>Qt::Horizontal</enum>")
    w.close("</widget>")
    w.close("</item>")
    group_buttons(w, n)
    delay_boxes(w, n)
    w.close("</layout>")
    w.close("</item>")
    w.close("</layout>")
    w.close("</widget>")
    w.close("</item>")


def side_column(w, name, channels):
    w.open("<item>")
    w.open(f'<widget class="QWidget" name="{name}">')
    w.open(f'<layout class="QVBoxLayout" name="{name}_layout">')
    w.number("spacing", 2)
    w.margins(2)
    for index, n in enumerate(channels):
        if index > 0:
            w.open("<item>")
            w.spacer(f"row_spacer_{n}", vertical=True)
            w.close("</item>")
        row_panel(w, n)
    w.close("</layout>")
    w.close("</widget>")
    w.close("</item>")


def car_view(w):
    w.open("<item>")
    w.open('<widget class="QWidget" name="delay_group_dialog_widget_3">')
    # The lowest icons end at y 657; the view fits a 1280 x 720 screen (1920 x 1080 at 150 %).
    w.size("minimumSize", 560, CAR_VIEW_HEIGHT)
    for k, (x, y, width, height) in enumerate(ICONS, start=1):
        w.open(f'<widget class="QPushButton" name="trumpet{k}">')
        w.prop("geometry", f"<rect><x>{x}</x><y>{y}</y><width>{width}</width>"
                           f"<height>{height}</height></rect>")
        w.string("text", "", translate=False)
        w.close("</widget>")
    w.close("</widget>")
    w.close("</item>")


def form():
    w = Writer()
    w.line('<?xml version="1.0" encoding="UTF-8"?>')
    w.open('<ui version="4.0">')
    w.line("<class>delay_group_dialog</class>")
    w.open('<widget class="QDialog" name="delay_group_dialog">')
    w.prop("geometry", "<rect><x>0</x><y>0</y><width>1168</width><height>717</height></rect>")
    w.size("minimumSize", 1168, 600)
    w.size("maximumSize", 1168, 1100)
    w.string("windowTitle", "delay_group_dialog")
    w.open('<layout class="QHBoxLayout" name="horizontalLayout">')
    w.margins(4)
    side_column(w, "delay_group_dialog_widget_1", [1, 3, 5, 7, 9, 11])
    car_view(w)
    side_column(w, "delay_group_dialog_widget_2", [2, 4, 6, 8, 10, 12])
    w.close("</layout>")
    w.close("</widget>")
    w.open("<customwidgets>")
    for cls, header in (("channel_volume_DoubleSpinBox_control", "channel_volume_DoubleSpinBox_control.h"),
                        ("delay_DoubleSpinBox_control", "delay_DoubleSpinBox_control.h")):
        w.open("<customwidget>")
        w.line(f"<class>{cls}</class>")
        w.line("<extends>QDoubleSpinBox</extends>")
        w.line(f"<header>{header}</header>")
        w.close("</customwidget>")
    w.close("</customwidgets>")
    w.line("<resources/>")
    w.line("<connections/>")
    w.close("</ui>")
    return "\n".join(w.lines) + "\n"


if __name__ == "__main__":
    with open(TARGET, "w", encoding="utf-8") as out:
        out.write(form())
