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

    page_images()


# ---- Shapes for the program's own pages ----

MUTED_ICON = (0x9A, 0xA0, 0xA8)
GREEN = (0x45, 0xD4, 0x83)
AMBER = (0xFF, 0xB3, 0x40)
RED = (0xFF, 0x4D, 0x4D)


def stroke(sdf, width):
    """The outline of a shape as a shape of its own, `width` pixels wide."""
    return lambda x, y: abs(sdf(x, y)) - width / 2


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def intersect(*sdfs):
    return lambda x, y: max(f(x, y) for f in sdfs)


def arc(cx, cy, r, width, keep):
    """A ring segment: the ring of radius r where keep(x, y) < 0."""
    return intersect(stroke(lambda x, y: sd_circle(x, y, cx, cy, r), width), keep)


def segments(segs, width):
    return lambda x, y: min(sd_segment(x, y, *s, width) for s in segs)


def device_shape(prefix):
    """The outline of one kind of device on a 40 x 40 canvas."""
    w = 2.2
    if prefix == "kb":
        body = stroke(lambda x, y: sd_round_rect(x, y, 4, 11, 36, 30, 3.5), w)
        keys = []
        for row, (y0, x0, n) in enumerate(((15.5, 8.5, 6), (20.0, 10.0, 5))):
            for i in range(n):
                cx = x0 + i * 4.6
                keys.append(lambda x, y, cx=cx, cy=y0: sd_round_rect(x, y, cx - 1.3, cy - 1.3, cx + 1.3, cy + 1.3, 0.5))
        space = lambda x, y: sd_segment(x, y, 13, 25.5, 27, 25.5, 2.2)
        return union(body, space, *keys)
    if prefix == "ms":
        body = stroke(lambda x, y: sd_round_rect(x, y, 11, 4, 29, 36, 9), w)
        split = lambda x, y: sd_segment(x, y, 20, 5, 20, 15, 1.8)
        seam = lambda x, y: sd_segment(x, y, 12, 15, 28, 15, 1.8)
        wheel = lambda x, y: sd_round_rect(x, y, 18.6, 8, 21.4, 12.5, 1.3)
        return union(body, intersect(split, lambda x, y: y - 15), seam, wheel)
    if prefix in ("hard_mp", "soft_mp"):
        pad = stroke(lambda x, y: sd_round_rect(x, y, 3, 9, 37, 31, 4), w)
        if prefix == "hard_mp":
            # A rigid pad: a light strip along its top edge and a sheen.
            strip = lambda x, y: sd_segment(x, y, 8, 13.5, 32, 13.5, 1.8)
            sheen = lambda x, y: sd_segment(x, y, 24, 27, 31, 20, 1.6)
            return union(pad, strip, sheen)
        # A cloth pad: stitched edge.
        inner = lambda x, y: sd_round_rect(x, y, 6.5, 12.5, 33.5, 27.5, 2)
        dashes = intersect(stroke(inner, 1.4), lambda x, y: math.sin((x + y) * 1.3) - 0.2)
        return union(pad, dashes)
    if prefix == "hd":
        band = arc(20, 22, 13, w, lambda x, y: y - 22)
        left = lambda x, y: sd_round_rect(x, y, 4.5, 20, 11.5, 33, 2.5)
        right = lambda x, y: sd_round_rect(x, y, 28.5, 20, 35.5, 33, 2.5)
        mic = intersect(stroke(lambda x, y: sd_circle(x, y, 16, 31, 8), 1.6),
                        lambda x, y: max(y - 38, 31 - y, x - 16))
        return union(band, stroke(left, w), stroke(right, w), mic)
    if prefix == "hub":
        box = stroke(lambda x, y: sd_round_rect(x, y, 6, 15, 34, 31, 3), w)
        ports = [lambda x, y, cx=cx: sd_round_rect(x, y, cx - 2.5, 21.5, cx + 2.5, 24.5, 0.6) for cx in (12.5, 20, 27.5)]
        cable = lambda x, y: sd_segment(x, y, 20, 4, 20, 15, 2.2)
        return union(box, cable, *ports)
    # unknown: a question mark in a circle
    ring = stroke(lambda x, y: sd_circle(x, y, 20, 20, 15), w)
    hook = arc(20, 15.5, 5, w, lambda x, y: -1 if (y < 15.5 or x > 20) else 1)
    stem = lambda x, y: sd_segment(x, y, 20, 20.5, 20, 23.5, w)
    dot = lambda x, y: sd_circle(x, y, 20, 28, 1.6)
    return union(ring, hook, stem, dot)


def device_icons():
    """Four looks per kind of device: normal, selected, and both with the sync badge."""
    for prefix in ("kb", "ms", "hard_mp", "soft_mp", "hd", "hub", "unknow"):
        shape = device_shape(prefix)
        for state, color in (("normal", MUTED_ICON), ("selected", ACCENT_HOT)):
            for synchro in (False, True):
                c = Canvas(40, 40)
                c.fill(shape, color)
                if synchro:
                    # The badge: a green disc with two turning arrows, cut out of the icon.
                    c.fill(lambda x, y: sd_circle(x, y, 32, 32, 8), (0x1A, 0x1C, 0x20))
                    c.fill(lambda x, y: sd_circle(x, y, 32, 32, 6.5), GREEN)
                    c.fill(arc(32, 32, 3.4, 1.4, lambda x, y: -abs(x - 32 + (y - 32)) + 1.2), (0x1A, 0x1C, 0x20))
                    c.fill(lambda x, y: min(sd_circle(x, y, 34.6, 29.4, 1.1), sd_circle(x, y, 29.4, 34.6, 1.1)), (0x1A, 0x1C, 0x20))
                name = "%s_device_%s%s.png" % (prefix, "synchro_" if synchro else "", state)
                c.save("common/device_ico/" + name)


def battery_glyph(c, x0, y0, fill_to, color):
    body = lambda x, y: sd_round_rect(x, y, x0, y0, x0 + 13, y0 + 8, 1.8)
    c.fill(stroke(body, 1.4), color)
    c.fill(lambda x, y: sd_round_rect(x, y, x0 + 13.2, y0 + 2.5, x0 + 15, y0 + 5.5, 0.6), color)
    if fill_to > 0:
        c.fill(lambda x, y: sd_round_rect(x, y, x0 + 2, y0 + 2, x0 + 2 + fill_to, y0 + 6, 0.5), color)


def phone(name, kind):
    c = Canvas(16, 24)
    outline = lambda x, y: sd_round_rect(x, y, 2, 1, 14, 23, 2.6)
    color = MUTED if kind == "none" else TEXT
    if kind == "none":
        # No phone on the charger: a dashed outline.
        c.fill(intersect(stroke(outline, 1.4), lambda x, y: math.sin(y * 1.4 + x * 0.6) - 0.1), color)
    else:
        c.fill(stroke(outline, 1.4), color)
    if kind == "iphone":
        c.fill(lambda x, y: sd_round_rect(x, y, 6, 2.5, 10, 4.3, 0.9), color)
    elif kind == "samsung":
        c.fill(lambda x, y: sd_circle(x, y, 8, 4, 1.1), color)
    elif kind == "other":
        c.fill(lambda x, y: sd_segment(x, y, 6.5, 20.5, 9.5, 20.5, 1.3), color)
    c.save("power/" + name)


def power_images():
    full = Canvas(20, 20)
    battery_glyph(full, 1.5, 6, 9, GREEN)
    full.save("power/powered.png")
    charging = Canvas(20, 20)
    charging.fill(lambda x, y: min(sd_segment(x, y, 11.5, 2, 6, 11, 2.2), sd_segment(x, y, 6, 11, 14, 9, 2.2),
                                   sd_segment(x, y, 14, 9, 8.5, 18, 2.2)), AMBER)
    charging.save("power/powering.png")
    on_battery = Canvas(20, 20)
    battery_glyph(on_battery, 1.5, 6, 0, MUTED_ICON)
    on_battery.save("power/power.png")
    for name, kind in (("Phone_type_iphone.png", "iphone"), ("Phone_type_samsung.png", "samsung"),
                       ("Phone_type_other.png", "other"), ("Phone_type_no_device.png", "none")):
        phone(name, kind)
    wireless = Canvas(18, 18)
    for r in (3.5, 7.5, 11.5):
        wireless.fill(arc(9, 15, r, 1.7, lambda x, y: max(y - 15, abs(x - 9) - (15 - y) * 1.0)), TEXT)
    wireless.fill(lambda x, y: sd_circle(x, y, 9, 15, 1.5), TEXT)
    wireless.save("power/wireless.png")
    # The battery's positive pole beside the level bar (the bar empties towards it).
    nub = Canvas(4, 10)
    nub.fill(lambda x, y: sd_round_rect(x, y, 0.5, 0, 4.5, 10, 1.2), MUTED_ICON)
    nub.save("power/battery_nub.png")


def title_glyphs():
    gear = Canvas(14, 14)
    teeth = lambda x, y: sd_circle(x, y, 7, 7, 5.2) - 1.3 * max(0.0, math.cos(8 * math.atan2(y - 7, x - 7)))
    gear.fill(intersect(teeth, lambda x, y: -sd_circle(x, y, 7, 7, 2.2)), TEXT)
    gear.save("common/title_set.png")
    eye = Canvas(14, 14)
    lens = intersect(lambda x, y: sd_circle(x, y, 7, 14, 9.5), lambda x, y: sd_circle(x, y, 7, 0, 9.5))
    eye.fill(stroke(lens, 1.4), TEXT)
    eye.fill(lambda x, y: sd_circle(x, y, 7, 7, 2.2), TEXT)
    eye.save("common/title_smarteyes.png")
    cloud = Canvas(14, 14)
    shape = union(lambda x, y: sd_circle(x, y, 5, 8, 3), lambda x, y: sd_circle(x, y, 8.5, 6.5, 3.8),
                  lambda x, y: sd_round_rect(x, y, 2, 8, 12.5, 11, 1.5))
    cloud.fill(stroke(shape, 1.4), TEXT)
    cloud.save("common/title_cloud.png")
    pad = Canvas(14, 14)
    body = union(lambda x, y: sd_round_rect(x, y, 1, 3.5, 13, 10, 3.2),
                 lambda x, y: sd_circle(x, y, 3.5, 9.5, 2.4), lambda x, y: sd_circle(x, y, 10.5, 9.5, 2.4))
    pad.fill(stroke(body, 1.3), TEXT)
    pad.fill(segments([(3, 6.5, 6, 6.5), (4.5, 5, 4.5, 8)], 1.1), TEXT)
    pad.fill(lambda x, y: min(sd_circle(x, y, 9.3, 5.9, 0.8), sd_circle(x, y, 10.8, 7.4, 0.8)), TEXT)
    pad.save("common/title_gamemode.png")
    skin = Canvas(14, 14)
    palette = lambda x, y: sd_circle(x, y, 7, 7, 5.8)
    skin.fill(intersect(stroke(palette, 1.4), lambda x, y: -sd_circle(x, y, 10.5, 10.5, 2.2)), TEXT)
    for cx, cy in ((4.8, 6), (7, 4), (9.6, 5.4)):
        skin.fill(lambda x, y, cx=cx, cy=cy: sd_circle(x, y, cx, cy, 1.0), TEXT)
    skin.save("common/title_skin.png")
    glyph("common/arrow_prev.png", [(7.5, 2.5, 4, 6), (4, 6, 7.5, 9.5)], TEXT)
    glyph("common/arrow_next.png", [(4.5, 2.5, 8, 6), (8, 6, 4.5, 9.5)], TEXT)


def key_images():
    """The on-screen keyboard: case, key caps, the glow the LED colours tint, marks."""
    case = Canvas(40, 40)
    case.fill(lambda x, y: sd_round_rect(x, y, 0, 0, 40, 40, 12), (0x13, 0x15, 0x18))
    case.fill(lambda x, y: sd_round_rect(x, y, 1, 1, 39, 39, 11), (0x18, 0x1A, 0x1E))
    case.ring(lambda x, y: sd_round_rect(x, y, 0, 0, 40, 40, 12), 1, (0x2E, 0x32, 0x39))
    case.save("common/kb_case.png")

    def cap(name, face, side, border, face_top, face_bottom):
        c = Canvas(24, 24)
        outer = lambda x, y: sd_round_rect(x, y, 0.5, 0.5, 23.5, 23.5, 4.5)
        # The cap's sides let some of the LED's light through; its top face hardly any.
        c.fill(outer, side, 0.72)
        c.fill(lambda x, y: sd_round_rect(x, y, 2, face_top, 22, face_bottom, 3.5), face, 0.94)
        c.ring(outer, 1, border)
        c.save(name)

    cap("common/key_cap.png", (0x2B, 0x2F, 0x35), (0x20, 0x23, 0x28), (0x3A, 0x3F, 0x47), 1.5, 20)
    cap("common/key_cap_hot.png", (0x36, 0x3B, 0x43), (0x27, 0x2A, 0x30), (0x5A, 0x61, 0x6B), 1.5, 20)
    cap("common/key_cap_pushed.png", (0x26, 0x29, 0x2E), (0x1E, 0x21, 0x25), (0x3D, 0x8B, 0xFF), 3, 21.5)
    cap("common/key_cap_disabled.png", (0x1F, 0x22, 0x26), (0x1B, 0x1D, 0x21), (0x2A, 0x2D, 0x33), 1.5, 20)

    # The LED's light: white that the key tints, strongest under the cap and fading out
    # around it. 9-slice: corners of 12 keep the soft edge at every key size.
    glow = Canvas(36, 36)
    for y in range(36):
        for x in range(36):
            d = sd_round_rect(x + 0.5, y + 0.5, 4, 4, 32, 32, 6)
            a = 1.0 if d < 0 else max(0.0, 1.0 - d / 4.5) ** 1.6
            glow.px[y * 36 + x] = (255, 255, 255, int(round(a * 255)))
    glow.save("common/key_glow.png")

    sel = Canvas(24, 24)
    sel.ring(lambda x, y: sd_round_rect(x, y, 0, 0, 24, 24, 5), 2, ACCENT_HOT)
    sel.save("common/key_selected.png")

    # The key-set mark: an accent corner at the top right of a remapped key.
    mark = Canvas(24, 24)
    mark.fill(intersect(lambda x, y: sd_round_rect(x, y, 0.5, 0.5, 23.5, 23.5, 4.5),
                        lambda x, y: (24 - x) + y - 9), AMBER)
    mark.save("common/key_keyset.png")


def page_images():
    device_icons()
    power_images()
    title_glyphs()
    key_images()


if __name__ == "__main__":
    main()
