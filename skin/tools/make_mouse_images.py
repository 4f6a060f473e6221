#!/usr/bin/env python3
"""Draws the mouse's page picture and writes its buttons into the mouse's layout.

Run from anywhere: python3 skin/tools/make_mouse_images.py. Needs only the standard library.

A top view of the mouse (front up) in the middle of the page's picture panel, 759 x 225 like
the keyboard's: two main buttons, the wheel in its channel, DPI up and down behind it, a DPI
cycle button, a fire button on the left button, two side buttons on the left flank, the logo,
and a light strip of 15 LEDs that runs from the left flank round the back to the right flank.
Captions beside the mouse name the buttons, with leader lines to them.

Everything that has a control of its own gets images of its own shape, drawn in the control's
rectangle: the LEDs and the logo a white light image (the page tints it with the LED colour)
and an outline for the drag selection; the buttons a hover, a pressed, a selected and a
remapped ("key set") overlay. The picture block of skin/XML/DeviceXml/mousedevice.xml between
its marker comments is written from the same geometry, so the controls sit on what is drawn.

Also draws the DPI sliders' thumbs, Control/SliderBar1_Thumb.png (the active stage) and
Control/SliderBar2_Thumb.png (the others).

Shapes are signed distances (negative inside), anti-aliased by 4x4 supersampling where a
pixel is near an edge.
"""
import functools
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from make_images import (ACCENT, ACCENT_HOT, WHITE, sd_circle, sd_round_rect,  # noqa: E402
                         sd_segment, write_png)

LAYOUT = os.path.join(SKIN, "XML", "DeviceXml", "mousedevice.xml")
BEGIN = "<!-- BEGIN mouse picture: written by skin/tools/make_mouse_images.py -->"
END = "<!-- END mouse picture -->"

AMBER = (0xFF, 0xB3, 0x40)
BLACK = (0, 0, 0)

# The picture panel and the mouse in it.
PANEL_W, PANEL_H = 759, 225
CX = 379.5          # the mouse's middle line
TOP = 10.0          # its front edge
LENGTH = 205.0      # front to back


# ---- Drawing --------------------------------------------------------------------------------

class Canvas:
    """RGBA pixels; `origin` is where the canvas lies in panel coordinates, so every shape is
    described once, in the panel's coordinates, and drawn into any control's rectangle."""

    def __init__(self, w, h, origin=(0, 0)):
        self.w, self.h = w, h
        self.ox, self.oy = origin
        self.px = [(0, 0, 0, 0)] * (w * h)

    def blend(self, i, color, a):
        if a <= 0:
            return
        r, g, b, da = self.px[i]
        da /= 255
        oa = a + da * (1 - a)
        over = lambda s, d: int(round((s * a + d * da * (1 - a)) / oa)) if oa else 0
        self.px[i] = (over(color[0], r), over(color[1], g), over(color[2], b), int(round(oa * 255)))

    def fill(self, sdf, color, alpha=1.0, box=None):
        """Paints `color` (a colour, or a function of x, y giving one) where sdf < 0. A pixel
        whose centre lies more than a pixel from the edge is taken whole: the shapes' distances
        change at most as fast as the position, so its samples all agree."""
        x0, y0, x1, y1 = self.pixel_box(box)
        for y in range(y0, y1):
            for x in range(x0, x1):
                px, py = x + self.ox, y + self.oy
                d = sdf(px + 0.5, py + 0.5)
                if d > 1.0:
                    continue
                if d < -1.0:
                    cover = 1.0
                else:
                    n = 0
                    for sy in range(4):
                        for sx in range(4):
                            if sdf(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4) < 0:
                                n += 1
                    cover = n / 16
                c = color(px + 0.5, py + 0.5) if callable(color) else color
                self.blend(y * self.w + x, c, cover * alpha)

    def glow(self, sdf, color, reach, strength=1.0, box=None):
        """A soft light: full inside the shape, fading out over `reach` pixels around it."""
        x0, y0, x1, y1 = self.pixel_box(box)
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = sdf(x + self.ox + 0.5, y + self.oy + 0.5)
                if d >= reach:
                    continue
                a = min(1.0, 0.5 - d) if d < 0.5 else 0.0
                halo = max(0.0, 1.0 - max(d, 0.0) / reach) ** 1.8
                self.blend(y * self.w + x, color, max(a, halo * 0.85) * strength)

    def pixel_box(self, box):
        if box is None:
            return 0, 0, self.w, self.h
        bx0, by0, bx1, by1 = box
        return (max(0, int(math.floor(bx0 - self.ox)) - 1), max(0, int(math.floor(by0 - self.oy)) - 1),
                min(self.w, int(math.ceil(bx1 - self.ox)) + 2), min(self.h, int(math.ceil(by1 - self.oy)) + 2))

    def save(self, name):
        write_png(os.path.join(SKIN, name), self.w, self.h, self.px)


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def intersect(*sdfs):
    return lambda x, y: max(f(x, y) for f in sdfs)


def stroke(sdf, width):
    return lambda x, y: abs(sdf(x, y)) - width / 2


def ring(sdf, width):
    """A band `width` wide just inside the shape's edge."""
    return lambda x, y: abs(sdf(x, y) + width / 2) - width / 2


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hexc(value):
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


# ---- The mouse's shape ----------------------------------------------------------------------

def smooth_knots(knots, t):
    for (t0, v0), (t1, v1) in zip(knots, knots[1:]):
        if t0 <= t <= t1:
            u = (t - t0) / (t1 - t0)
            return v0 + (v1 - v0) * (1 - math.cos(math.pi * u)) / 2
    return knots[-1][1]


def half_width(t):
    """Half the mouse's width at t (0 front .. 1 back): narrow over the buttons, a slight
    waist, widest under the palm, rounded ends."""
    t = max(0.0, min(1.0, t))
    base = smooth_knots([(0.0, 41.0), (0.2, 45.0), (0.42, 44.0), (0.72, 55.5), (0.88, 56.5), (1.0, 52.0)], t)
    front = 1.0 if t >= 0.15 else (1 - ((0.15 - t) / 0.15) ** 2.6) ** (1 / 2.6)
    back = 1.0 if t <= 0.78 else max(0.0, 1 - ((t - 0.78) / 0.22) ** 2.3) ** (1 / 2.3)
    return base * front * back


def outline(n=240):
    """The outline as a closed polygon, clockwise from the front tip."""
    ts = [(1 - math.cos(math.pi * i / n)) / 2 for i in range(n + 1)]  # denser at the ends
    right = [(CX + half_width(t), TOP + t * LENGTH) for t in ts]
    left = [(CX - half_width(t), TOP + t * LENGTH) for t in reversed(ts)]
    return right + left[1:-1]


OUTLINE = outline()
EDGES = [(OUTLINE[i], OUTLINE[(i + 1) % len(OUTLINE)]) for i in range(len(OUTLINE))]


@functools.lru_cache(maxsize=None)
def body(x, y):
    """Signed distance to the mouse's outline."""
    best = 1e9
    for (ax, ay), (bx, by) in EDGES:
        if min(ay, by) - y > best or y - max(ay, by) > best:
            continue
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
        d = math.hypot(x - ax - t * dx, y - ay - t * dy)
        if d < best:
            best = d
    t = (y - TOP) / LENGTH
    inside = 0 <= t <= 1 and abs(x - CX) < half_width(t)
    return -best if inside else best


def at(t):
    return TOP + t * LENGTH


def seam_y(x):
    """Where the main buttons end: a curve that reaches furthest back in the middle."""
    return at(0.43) - 9.0 * ((x - CX) / 55.0) ** 2


def front_of_seam(x, y):
    """Inside (negative) in front of the seam, where the main buttons are."""
    return y - seam_y(x)


def rect(x0, y0, x1, y1, r):
    return lambda x, y: sd_round_rect(x, y, x0, y0, x1, y1, r)


def capsule(ax, ay, bx, by, width):
    return lambda x, y: sd_segment(x, y, ax, ay, bx, by, width)


CHANNEL = rect(CX - 9.5, at(0.075), CX + 9.5, at(0.405), 6.5)
WHEEL = rect(CX - 6, at(0.095), CX + 6, at(0.28), 5.5)
WHEEL_UP_END = at(0.095) + 11.5       # the wheel's front part stands for scrolling up,
WHEEL_DOWN_START = at(0.28) - 11.5    # its back part for scrolling down
DPI_UP = rect(CX - 6, at(0.295), CX + 6, at(0.341), 3)
DPI_DOWN = rect(CX - 6, at(0.353), CX + 6, at(0.399), 3)
DPI_CYCLE = lambda x, y: sd_circle(x, y, CX, at(0.478), 5.5)


def left_flank_capsule(t0, t1, width, inset):
    return capsule(CX - half_width(t0) + inset, at(t0), CX - half_width(t1) + inset, at(t1), width)


FIRE = capsule(CX - 36.0, at(0.16), CX - 37.5, at(0.285), 7)
FORWARD = left_flank_capsule(0.475, 0.57, 8, 0.6)
BACK = left_flank_capsule(0.6, 0.695, 8, 1.0)

MAIN_ZONE = intersect(body, front_of_seam)
LEFT_BUTTON = intersect(body, front_of_seam, lambda x, y: x - (CX - 0.9), lambda x, y: 1.0 - CHANNEL(x, y))
RIGHT_BUTTON = intersect(body, front_of_seam, lambda x, y: (CX + 0.9) - x, lambda x, y: 1.0 - CHANNEL(x, y))
WHEEL_UP = intersect(WHEEL, lambda x, y: y - WHEEL_UP_END)
WHEEL_CLICK = intersect(WHEEL, lambda x, y: WHEEL_UP_END + 1 - y, lambda x, y: y - WHEEL_DOWN_START)
WHEEL_DOWN = intersect(WHEEL, lambda x, y: WHEEL_DOWN_START + 1 - y)


def logo_shape():
    """The maker's mark on the palm: a hexagon ring holding a chevron."""
    cx, cy, r = CX, at(0.715), 10.0

    def hexagon(x, y):
        qx, qy = abs(x - cx), abs(y - cy)
        return max(qx * 0.8660254 + qy * 0.5, qx) - r * 0.8660254

    chevron = union(capsule(cx - 4.8, cy + 2.6, cx, cy - 2.8, 2.2), capsule(cx, cy - 2.8, cx + 4.8, cy + 2.6, 2.2))
    return union(ring(hexagon, 1.8), chevron)


LOGO = logo_shape()
LOGO_BOX = (CX - 11, at(0.715) - 11, CX + 11, at(0.715) + 11)


# ---- The light strip ------------------------------------------------------------------------

STRIP_INSET = 12.0
STRIP_WIDTH = 4.2
LED_GAP = 2.0
# LEDs along the strip, from the left flank's front end round the back to the right flank's:
# 0..6 on the left, 14 at the back, 7..13 on the right (so LED i and LED 13 - i face each other).
LED_ORDER = [0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 13]


def strip_path(t_start=0.47):
    """The strip's centre line: the outline from t_start on the left round the back to t_start
    on the right, moved STRIP_INSET inwards."""
    rim = [p for p in reversed(OUTLINE) if p[1] >= at(t_start)]  # left front->back, right back->front
    line = []
    for i, (x, y) in enumerate(rim):
        ax, ay = rim[max(0, i - 1)]
        bx, by = rim[min(len(rim) - 1, i + 1)]
        tx, ty = bx - ax, by - ay
        l = math.hypot(tx, ty)
        line.append((x + ty / l * STRIP_INSET, y - tx / l * STRIP_INSET))
    return line


def cut_polyline(line, s0, s1):
    """The part of a polyline between arc lengths s0 and s1."""
    out, s = [], 0.0
    for (ax, ay), (bx, by) in zip(line, line[1:]):
        l = math.hypot(bx - ax, by - ay)
        if l == 0:
            continue
        lo, hi = max(s0, s), min(s1, s + l)
        if lo < hi:
            p = ((ax + (bx - ax) * (lo - s) / l, ay + (by - ay) * (lo - s) / l))
            q = ((ax + (bx - ax) * (hi - s) / l, ay + (by - ay) * (hi - s) / l))
            if not out or out[-1] != p:
                out.append(p)
            out.append(q)
        s += l
    return out


def polyline_sdf(points, width):
    segs = list(zip(points, points[1:]))
    return lambda x, y: min(sd_segment(x, y, ax, ay, bx, by, width) for (ax, ay), (bx, by) in segs)


def bbox(points, margin):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin)


def leds():
    """LED number -> (its piece of the strip as a shape, the piece's points)."""
    line = strip_path()
    total = sum(math.hypot(bx - ax, by - ay) for (ax, ay), (bx, by) in zip(line, line[1:]))
    step = total / len(LED_ORDER)
    out = {}
    for k, led in enumerate(LED_ORDER):
        piece = cut_polyline(line, k * step + LED_GAP / 2, (k + 1) * step - LED_GAP / 2)
        out[led] = (polyline_sdf(piece, STRIP_WIDTH), piece)
    return out, line


# ---- The buttons ----------------------------------------------------------------------------

class Key:
    def __init__(self, slot, text, shape, box, anchor, side, row):
        self.slot, self.text, self.shape, self.box = slot, text, shape, box
        self.anchor, self.side, self.row = anchor, side, row


def keys():
    """The mouse's key slots (key_0 .. key_10), in the order the default profile lists them,
    each with its shape, its control's rectangle and where its caption goes."""
    top_main, seam_mid = TOP - 1, seam_y(CX) + 1
    main_w = max(half_width(0.45 * i / 100) for i in range(101)) + 1
    fire_box = (CX - 41, at(0.16) - 4.5, CX - 32.5, at(0.285) + 4.5)
    fwd_box = (CX - half_width(0.57) - 4.5, at(0.475) - 5, CX - half_width(0.475) + 6.5, at(0.57) + 5)
    back_box = (CX - half_width(0.695) - 4, at(0.6) - 5, CX - half_width(0.6) + 7, at(0.695) + 5)
    return [
        Key(0, "mouse_key_left", LEFT_BUTTON, (CX - main_w, top_main, CX - 0.5, seam_mid),
            (CX - 22, at(0.36)), "left", 2),
        Key(1, "mouse_key_right", RIGHT_BUTTON, (CX + 0.5, top_main, CX + main_w, seam_mid),
            (CX + 34, at(0.12)), "right", 0),
        Key(2, "mouse_key_middle", WHEEL_CLICK, (CX - 7, WHEEL_UP_END + 0.5, CX + 7, WHEEL_DOWN_START + 0.5),
            (CX + 6, (WHEEL_UP_END + WHEEL_DOWN_START) / 2), "right", 1),
        Key(3, "mouse_key_back", BACK, back_box, (CX - half_width(0.647) - 3.5, at(0.647)), "left", 4),
        Key(4, "mouse_key_forward", FORWARD, fwd_box, (CX - half_width(0.522) - 3.5, at(0.522)), "left", 3),
        Key(5, "mouse_key_dpi_up", DPI_UP, (CX - 7, at(0.295) - 1, CX + 7, at(0.341) + 1),
            (CX + 6, at(0.318)), "right", 3),
        Key(6, "mouse_key_dpi_down", DPI_DOWN, (CX - 7, at(0.353) - 1, CX + 7, at(0.399) + 1),
            (CX + 6, at(0.376)), "right", 4),
        Key(7, "mouse_key_dpi_cycle", DPI_CYCLE, (CX - 7, at(0.478) - 7, CX + 7, at(0.478) + 7),
            (CX + 5.5, at(0.478)), "right", 5),
        Key(8, "mouse_key_wheel_up", WHEEL_UP, (CX - 7, at(0.095) - 1, CX + 7, WHEEL_UP_END + 0.5),
            (CX - 6, at(0.095) + 6), "left", 0),
        Key(9, "mouse_key_wheel_down", WHEEL_DOWN, (CX - 7, WHEEL_DOWN_START + 0.5, CX + 7, at(0.28) + 1),
            (CX + 6, at(0.28) - 6), "right", 2),
        Key(10, "mouse_key_fire", FIRE, fire_box, (CX - 39.5, at(0.2)), "left", 1),
    ]


# Captions: a column on each side of the mouse.
CAPTION_W, CAPTION_H = 132, 18
CAPTION_GAP = 92      # from the middle line to the captions' inner edge
ELBOW = 70            # from the middle line to where a leader line bends towards its button
CAPTION_ROWS = {"left": [26, 56, 86, 128, 158], "right": [18, 46, 74, 102, 130, 158]}


def caption_rect(key):
    y = CAPTION_ROWS[key.side][key.row]
    if key.side == "left":
        x1 = CX - CAPTION_GAP
        return (x1 - CAPTION_W, y - CAPTION_H / 2, x1, y + CAPTION_H / 2)
    x0 = CX + CAPTION_GAP
    return (x0, y - CAPTION_H / 2, x0 + CAPTION_W, y + CAPTION_H / 2)


def leader(key):
    y = CAPTION_ROWS[key.side][key.row]
    s = -1 if key.side == "left" else 1
    start = (CX + s * (CAPTION_GAP - 5), y)
    elbow = (CX + s * ELBOW, y)
    return start, elbow, key.anchor


# ---- Images ---------------------------------------------------------------------------------

SHELL_RIM = hexc("17191D")
SHELL_TOP = hexc("2B2F36")
BUTTON_TOP = hexc("30343B")
GROOVE = hexc("111214")
PART = hexc("383C44")
PART_EDGE = hexc("4A4F58")
STRIP_OFF = hexc("1D2024")
STRIP_EDGE = hexc("30343B")
LINE = hexc("3A3F47")
DOT = hexc("7A808A")


def shell_colour(top):
    def colour(x, y):
        # darker towards the rim, lightest along the hump of the palm
        depth = max(0.0, -body(x, y))
        hump = math.exp(-((y - at(0.62)) / 70.0) ** 2) * 0.25
        return mix(SHELL_RIM, top, (depth / 16.0) ** 0.7 + hump)
    return colour


def draw_picture(led_shapes, keys_):
    c = Canvas(PANEL_W, PANEL_H)
    mouse_box = (CX - 66, 0, CX + 66, PANEL_H)

    # the shadow it casts on the desk
    c.glow(lambda x, y: body(x, y - 3.5) + 2, BLACK, 9, 0.55, box=mouse_box)
    c.fill(body, shell_colour(SHELL_TOP), box=mouse_box)
    c.fill(MAIN_ZONE, shell_colour(BUTTON_TOP), box=mouse_box)
    c.fill(ring(body, 1.2), hexc("3C4149"), 0.8, box=mouse_box)

    # grooves: the seam behind the buttons, the split between them, the channel
    seam = intersect(body, lambda x, y: abs(y - seam_y(x)) - 0.8)
    c.fill(seam, GROOVE, box=mouse_box)
    c.fill(intersect(body, lambda x, y: abs(x - CX) - 0.7, lambda x, y: y - at(0.1)), GROOVE, box=mouse_box)
    c.fill(CHANNEL, GROOVE, box=mouse_box)

    # leader lines from the captions, over the shell and under the parts they point at
    for k in keys_:
        a, b, anchor = leader(k)
        c.fill(union(capsule(*a, *b, 1.1), capsule(*b, *anchor, 1.1)), LINE, box=bbox([a, b, anchor], 2))

    # the side buttons on the flank, standing out of the shell's edge
    for shape in (FORWARD, BACK):
        c.fill(lambda x, y, s=shape: s(x, y) - 1.2, GROOVE, box=mouse_box)
        c.fill(shape, lambda x, y: mix(hexc("454A53"), PART, (x - (CX - 60)) / 10.0), box=mouse_box)
        c.fill(ring(shape, 1.1), PART_EDGE, box=mouse_box)

    # wheel: rubber with a tread, lit from above
    wheel_colour = lambda x, y: mix(hexc("4A4F58"), hexc("2C3036"), abs(y - at(0.18)) / 20.0)
    c.fill(WHEEL, wheel_colour, box=mouse_box)
    for i in range(13):
        y = at(0.095) + 3.2 + i * 2.75
        c.fill(intersect(WHEEL, lambda x, yy, y=y: abs(yy - y) - 0.45), hexc("24272C"), 0.9, box=mouse_box)
    c.fill(ring(WHEEL, 1), hexc("5A606A"), 0.6, box=mouse_box)

    # DPI up and down, DPI cycle, fire
    for shape in (DPI_UP, DPI_DOWN):
        c.fill(shape, PART, box=mouse_box)
        c.fill(ring(shape, 1), PART_EDGE, box=mouse_box)
    plus = union(capsule(CX - 2.5, at(0.318), CX + 2.5, at(0.318), 1.1),
                 capsule(CX, at(0.318) - 2.5, CX, at(0.318) + 2.5, 1.1))
    c.fill(plus, hexc("9AA0A8"), box=mouse_box)
    c.fill(capsule(CX - 2.5, at(0.376), CX + 2.5, at(0.376), 1.1), hexc("9AA0A8"), box=mouse_box)
    c.fill(lambda x, y: sd_circle(x, y, CX, at(0.478), 7.2), GROOVE, box=mouse_box)
    c.fill(DPI_CYCLE, PART, box=mouse_box)
    c.fill(ring(DPI_CYCLE, 1), PART_EDGE, box=mouse_box)
    c.fill(lambda x, y: abs(sd_circle(x, y, CX, at(0.478), 2.2)) - 0.55, hexc("9AA0A8"), box=mouse_box)
    c.fill(lambda x, y: FIRE(x, y) - 1.3, GROOVE, box=mouse_box)
    c.fill(FIRE, hexc("3A3236"), box=mouse_box)
    c.fill(ring(FIRE, 1), hexc("6A4A50"), box=mouse_box)

    # the strip's diffuser, dark while its LEDs are off, and the logo pressed into the shell
    for shape, _ in led_shapes.values():
        c.fill(lambda x, y, s=shape: s(x, y) - 1.0, GROOVE, box=mouse_box)
        c.fill(shape, STRIP_OFF, box=mouse_box)
        c.fill(ring(shape, 0.8), STRIP_EDGE, box=mouse_box)
    c.fill(LOGO, hexc("3E434B"), box=mouse_box)

    # where each leader line meets its button
    for k in keys_:
        ax, ay = k.anchor
        c.fill(lambda x, y, ax=ax, ay=ay: sd_circle(x, y, ax, ay, 1.9), DOT, box=(ax - 3, ay - 3, ax + 3, ay + 3))
    c.save("mouse/mouse_body.png")


def int_box(box):
    x0, y0, x1, y1 = box
    return (int(math.floor(x0)), int(math.floor(y0)), int(math.ceil(x1)), int(math.ceil(y1)))


def image_in(box, draw, name):
    x0, y0, x1, y1 = int_box(box)
    c = Canvas(x1 - x0, y1 - y0, (x0, y0))
    draw(c)
    c.save(name)


def draw_lights(led_shapes):
    rects = {}
    for led, (shape, points) in led_shapes.items():
        # A tight rectangle: a drag selects every LED whose rectangle it touches.
        box = int_box(bbox(points, STRIP_WIDTH / 2 + 0.5))
        rects[led] = box
        image_in(box, lambda c, s=shape: c.glow(s, WHITE, 1.5), "mouse/led_%d.png" % led)
        image_in(box, lambda c, s=shape: c.fill(ring(lambda x, y: s(x, y) - 0.6, 1.4), ACCENT_HOT), "mouse/led_%d_selected.png" % led)
    logo_box = int_box((LOGO_BOX[0] - 5, LOGO_BOX[1] - 5, LOGO_BOX[2] + 5, LOGO_BOX[3] + 5))
    image_in(logo_box, lambda c: c.glow(LOGO, WHITE, 4.5), "mouse/logo_light.png")
    image_in(logo_box, lambda c: c.fill(stroke(lambda x, y: sd_circle(x, y, CX, at(0.715), 12.5), 1.6), ACCENT_HOT),
             "mouse/logo_selected.png")
    return rects, logo_box


def draw_key_overlays(keys_):
    rects = {}
    for k in keys_:
        # rounded, so that neighbouring buttons (the wheel's three parts, DPI up and down)
        # meet without sharing a row of pixels
        box = tuple(int(round(v)) for v in k.box)
        rects[k.slot] = box
        s = k.shape
        base = "mouse/key_%d_" % k.slot

        def hot(c, s=s):
            c.fill(s, WHITE, 0.10)
            c.fill(ring(s, 1.2), WHITE, 0.45)

        def pushed(c, s=s):
            c.fill(s, ACCENT, 0.28)
            c.fill(ring(s, 1.4), ACCENT_HOT, 0.9)

        def selected(c, s=s):
            c.fill(s, ACCENT, 0.16)
            c.fill(ring(s, 2.0), ACCENT_HOT)

        def keyset(c, s=s):
            c.fill(ring(s, 1.4), AMBER, 0.9)

        for name, draw in (("hot", hot), ("pushed", pushed), ("selected", selected), ("keyset", keyset)):
            image_in(box, draw, base + name + ".png")
    return rects


def draw_slider_thumbs():
    active = Canvas(16, 16)
    active.fill(lambda x, y: sd_circle(x, y, 8, 8, 7.5), WHITE)
    active.fill(lambda x, y: sd_circle(x, y, 8, 8, 5), ACCENT)
    active.save("Control/SliderBar1_Thumb.png")
    idle = Canvas(16, 16)
    idle.fill(lambda x, y: sd_circle(x, y, 8, 8, 7.5), hexc("8A9099"))
    idle.fill(lambda x, y: sd_circle(x, y, 8, 8, 5), hexc("3A3F47"))
    idle.save("Control/SliderBar2_Thumb.png")


# ---- The layout block -----------------------------------------------------------------------

def pos(box):
    return "%d,%d,%d,%d" % box


def picture_block(light_rects, logo_rect, key_rects, keys_, indent):
    lines = [BEGIN,
             '<SelectPanel name="mouse_device_key_light" width="%d" height="%d" bkcolor="#FF181A1E" '
             'bordercolor="#FF2E3239" bordersize="1" borderround="14,14" '
             'bkimage="file=\'mouse/mouse_body.png\'" selectbkcolor="#263D8BFF" selectbordercolor="#FF5A9EFF">'
             % (PANEL_W, PANEL_H)]
    inner = "  "
    for k in sorted(keys_, key=lambda k: (k.side, k.row)):
        align = "right" if k.side == "left" else "left"
        lines.append(inner + '<Label name="mouse_key_caption_%d" float="true" pos="%s" text="%s" font="8" '
                     'textcolor="#FF9AA0A8" align="%s" mouse="false"/>'
                     % (k.slot, pos(int_box(caption_rect(k))), k.text, align))
    # The lights first: the buttons are painted over them and take the clicks.
    for led in range(15):
        lines.append(inner + '<DeviceKeyButton name="light_%d" float="true" pos="%s" '
                     'lightimage="file=\'mouse/led_%d.png\'" selectedimage="file=\'mouse/led_%d_selected.png\'" '
                     'mouse="false"/>' % (led, pos(light_rects[led]), led, led))
    lines.append(inner + '<DeviceKeyButton name="logo" float="true" pos="%s" '
                 'lightimage="file=\'mouse/logo_light.png\'" selectedimage="file=\'mouse/logo_selected.png\'" '
                 'mouse="false"/>' % pos(logo_rect))
    # Large buttons first: a small one lying in a large one's rectangle is on top of it.
    order = sorted(keys_, key=lambda k: -(k.box[2] - k.box[0]) * (k.box[3] - k.box[1]))
    for k in order:
        base = "mouse/key_%d_" % k.slot
        lines.append(inner + '<DeviceKeyButton name="key_%d" float="true" pos="%s" tooltip="%s" '
                     'bkcolor="#00000000" hotbkcolor="#00000000" pushedbkcolor="#00000000" '
                     'hotimage="file=\'%shot.png\'" pushedimage="file=\'%spushed.png\'" '
                     'selectedimage="file=\'%sselected.png\'" keysetimage="file=\'%skeyset.png\'" cursor="hand"/>'
                     % (k.slot, pos(key_rects[k.slot]), k.text, base, base, base, base))
    lines.append("</SelectPanel>")
    lines.append(END)
    return "\n".join(indent + l for l in lines)


def write_layout(block_lines):
    with open(LAYOUT, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r"^([ \t]*)" + re.escape(BEGIN) + r".*?" + re.escape(END), re.S | re.M)
    m = pattern.search(text)
    if not m:
        sys.exit("%s has no %s ... %s block" % (LAYOUT, BEGIN, END))
    text = text[:m.start()] + block_lines(m.group(1)) + text[m.end():]
    with open(LAYOUT, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    led_shapes, _ = leds()
    keys_ = keys()
    draw_slider_thumbs()
    light_rects, logo_rect = draw_lights(led_shapes)
    key_rects = draw_key_overlays(keys_)
    draw_picture(led_shapes, keys_)
    write_layout(lambda indent: picture_block(light_rects, logo_rect, key_rects, keys_, indent))


if __name__ == "__main__":
    main()
