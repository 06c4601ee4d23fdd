#!/usr/bin/env python3
"""Writes the preset bar's button drawings (plain SVG text, no dependencies).

The maker's core carries a preset bar for the family's products; its buttons load drawings by base
name: base_svg (at rest), base_hover_svg and base_on_svg. Each is a 24 x 24 view box, drawn in
strokes and simple shapes so it scales to any button size. Rerun: python3 tools/art/render_preset_bar.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "Torvane", "resources", "ui")

REST = "#9a9a9a"
HOVER = "#dcdcdc"
LIT = "#f2a93b"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">'
            + body + "</svg>\n")


def stroke(d, colour, width=2.2):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, colour, width))


# Letters as strokes, so no font is needed.
LETTER_A = "M8 17 L12 7 L16 17 M9.6 13.2 L14.4 13.2"
LETTER_B = "M9 7 L9 17 L13.2 17 C16.6 17 16.6 12 13.2 12 L9 12 M9 7 L12.8 7 C15.8 7 15.8 12 12.8 12"

SHAPES = {
    "preset_arrow_icon_l": lambda c: stroke("M15 4 L8 12 L15 20", c, 2.6),
    "preset_arrow_icon_r": lambda c: stroke("M9 4 L16 12 L9 20", c, 2.6),
    "undo_icon": lambda c: stroke("M9 5 L4 10 L9 15 M4 10 L14 10 C18 10 20 12.5 20 15.5 C20 18.5 18 20 15 20", c),
    "redo_icon": lambda c: stroke("M15 5 L20 10 L15 15 M20 10 L10 10 C6 10 4 12.5 4 15.5 C4 18.5 6 20 9 20", c),
    "copy_button": lambda c: stroke("M4 12 L19 12 M14 7 L19 12 L14 17", c),
    "copy_button2": lambda c: stroke("M20 12 L5 12 M10 7 L5 12 L10 17", c),
}


def snapshot(letter):
    def draw(c):
        frame = '<rect x="2" y="3" width="20" height="18" rx="4" fill="none" stroke="%s" stroke-width="1.6"/>' % c
        return frame + stroke(letter, c, 2.0)
    return draw


SHAPES["a_button"] = snapshot(LETTER_A)
SHAPES["b_button"] = snapshot(LETTER_B)


def main():
    os.makedirs(OUT, exist_ok=True)
    for base, draw in sorted(SHAPES.items()):
        for suffix, colour in (("", REST), ("_hover", HOVER), ("_on", LIT)):
            with open(os.path.join(OUT, base + suffix + ".svg"), "w") as f:
                f.write(svg(draw(colour)))
    print("wrote %d drawings to %s" % (3 * len(SHAPES), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
