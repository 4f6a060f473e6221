#!/usr/bin/env python3
"""Draws the skin's images (simple shapes in the theme's colours) and writes them as PNG.

Run from anywhere: python3 skin/tools/make_images.py. Needs only the standard library.
Shapes are anti-aliased by 4x4 supersampling of signed distances.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.dirname(HERE)

ACCENT = (0x3D, 0x8B, 0xFF)
ACCENT_HOT = (0x5A, 0x9E, 0xFF)
SURFACE = (0x2A, 0x2D, 0x33)
BORDER = (0x4A, 0x4F, 0x58)
BORDER_HOT = (0x6A, 0x71, 0x7D)
TEXT = (0xE8, 0xEA, 0xED)
MUTED = (0x70, 0x75, 0x7E)
WHITE = (0xFF, 0xFF, 0xFF)


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def sd_round_rect(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - width / 2


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def fill(self, sdf, color, alpha=1.0):
        """Paints colour where sdf(x, y) < 0, blended over what is there."""
        for y in range(self.h):
            for x in range(self.w):
                cover = 0
                for sy in range(4):
                    for sx in range(4):
                        if sdf(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) < 0:
                            cover += 1
                a = cover / 16 * alpha
                if a <= 0:
                    continue
                r, g, b, da = self.px[y * self.w + x]
                da /= 255
                oa = a + da * (1 - a)
                mix = lambda s, d: int(round((s * a + d * da * (1 - a)) / oa)) if oa else 0
                self.px[y * self.w + x] = (mix(color[0], r), mix(color[1], g), mix(color[2], b), int(round(oa * 255)))

    def ring(self, sdf, width, color):
        self.fill(lambda x, y: abs(sdf(x, y) + width / 2) - width / 2, color)

    def save(self, name):
        write_png(os.path.join(SKIN, name), self.w, self.h, self.px)


def check_box(name, border, fill, tick):
    c = Canvas(18, 18)
    box = lambda x, y: sd_round_rect(x, y, 1, 1, 17, 17, 4)
    if fill:
        c.fill(box, fill)
    else:
        c.ring(box, 1.5, border)
    if tick:
        c.fill(lambda x, y: min(sd_segment(x, y, 5, 9.5, 8, 12.5, 2), sd_segment(x, y, 8, 12.5, 13.5, 6, 2)), tick)
    c.save(name)


def radio(name, border, dot):
    c = Canvas(18, 18)
    c.ring(lambda x, y: sd_circle(x, y, 9, 9, 8), 1.5, border)
    if dot:
        c.fill(lambda x, y: sd_circle(x, y, 9, 9, 4.5), dot)
    c.save(name)


def glyph(name, segments, color, size=12):
    c = Canvas(size, size)
    c.fill(lambda x, y: min(sd_segment(x, y, *s, 1.4) for s in segments), color)
    c.save(name)


def main():
    check_box("common/check_normal.png", BORDER, None, None)
    check_box("common/check_hot.png", BORDER_HOT, None, None)
    check_box("common/check_selected.png", None, ACCENT, WHITE)
    check_box("common/check_selected_hot.png", None, ACCENT_HOT, WHITE)
    check_box("common/check_disabled.png", (0x3A, 0x3E, 0x45), None, None)
    radio("common/radio_normal.png", BORDER, None)
    radio("common/radio_hot.png", BORDER_HOT, None)
    radio("common/radio_selected.png", ACCENT, ACCENT)
    radio("common/radio_disabled.png", (0x3A, 0x3E, 0x45), None)
    glyph("common/combo_arrow.png", [(3, 4.5, 6, 7.5), (6, 7.5, 9, 4.5)], TEXT)
    glyph("common/title_close.png", [(2, 2, 10, 10), (10, 2, 2, 10)], TEXT)
    glyph("common/title_min.png", [(2, 6, 10, 6)], TEXT)
    glyph("common/title_max.png", [(2, 2, 10, 2), (10, 2, 10, 10), (10, 10, 2, 10), (2, 10, 2, 2)], TEXT)
    glyph("common/title_restore.png", [(2, 4, 8, 4), (8, 4, 8, 10), (8, 10, 2, 10), (2, 10, 2, 4), (4, 2, 10, 2), (10, 2, 10, 8)], TEXT)

    thumb = Canvas(16, 16)
    thumb.fill(lambda x, y: sd_circle(x, y, 8, 8, 7.5), WHITE)
    thumb.fill(lambda x, y: sd_circle(x, y, 8, 8, 5), ACCENT)
    thumb.save("common/slider_thumb.png")

    # A 9-slice panel: 8 px rounded corners and a 1 px border, any size in between.
    panel = Canvas(24, 24)
    panel.fill(lambda x, y: sd_round_rect(x, y, 0, 0, 24, 24, 8), (0x23, 0x26, 0x2B))
    panel.ring(lambda x, y: sd_round_rect(x, y, 0, 0, 24, 24, 8), 1, BORDER)
    panel.save("common/panel.png")

    # The light of a key: a white rounded square that the key buttons tint with an LED colour.
    key = Canvas(40, 40)
    key.fill(lambda x, y: sd_round_rect(x, y, 2, 2, 38, 38, 7), WHITE)
    key.save("common/key_light.png")

    # The program's icon (resource 107): an accent square with a stylised key cap.
    for size, name in ((32, "icon/107.png"), (32, "icon/128.png")):
        icon = Canvas(size, size)
        icon.fill(lambda x, y: sd_round_rect(x, y, 1, 1, size - 1, size - 1, 7), ACCENT)
        icon.ring(lambda x, y: sd_round_rect(x, y, 8, 8, size - 8, size - 8, 3), 2.5, WHITE)
        icon.fill(lambda x, y: sd_segment(x, y, 12, size - 13, size - 12, size - 13, 2.5), WHITE)
        icon.save(name)


if __name__ == "__main__":
    main()
