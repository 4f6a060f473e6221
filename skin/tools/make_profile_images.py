#!/usr/bin/env python3
"""Draws the profile bar's button glyphs (skin/profile/*.png), 14 x 14, in the theme's text
colour, with the shapes of make_images.py.

Run from anywhere: python3 skin/tools/make_profile_images.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import TEXT, glyph  # noqa: E402

GLYPHS = {
    # plus, minus
    "add": [(7, 2, 7, 12), (2, 7, 12, 7)],
    "sub": [(2, 7, 12, 7)],
    # two overlapping sheets
    "copy": [(2, 4, 9, 4), (9, 4, 9, 12), (9, 12, 2, 12), (2, 12, 2, 4), (5, 4, 5, 1.5), (5, 1.5, 12, 1.5),
             (12, 1.5, 12, 9), (12, 9, 9, 9)],
    # arrow into a tray, arrow out of a tray
    "import": [(7, 1.5, 7, 8.5), (4, 5.5, 7, 8.5), (7, 8.5, 10, 5.5), (2, 9, 2, 12), (2, 12, 12, 12), (12, 12, 12, 9)],
    "export": [(7, 8.5, 7, 1.5), (4, 4.5, 7, 1.5), (7, 1.5, 10, 4.5), (2, 9, 2, 12), (2, 12, 12, 12), (12, 12, 12, 9)],
    # a circular arrow drawn as a square loop with a head
    "reset": [(3, 3, 11, 3), (11, 3, 11, 11), (11, 11, 3, 11), (3, 11, 3, 6), (1, 8, 3, 6), (3, 6, 5, 8)],
    # a tick
    "save": [(2, 7.5, 5.5, 11), (5.5, 11, 12, 3)],
    # chevrons: open the menu, close it
    "spread": [(5, 3, 9, 7), (9, 7, 5, 11)],
    "fold": [(9, 3, 5, 7), (5, 7, 9, 11)],
}


def main():
    for name, segments in GLYPHS.items():
        glyph(f"profile/{name}.png", segments, TEXT, size=14)


if __name__ == "__main__":
    main()
