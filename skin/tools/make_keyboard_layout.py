#!/usr/bin/env python3
"""Writes the on-screen keyboard of the keyboard page (skin/XML/DeviceXml/keyboarddevice.xml).

The keyboard's 126 key positions (6 rows of 21; 122 hold a key) are laid out as a real
full-size keyboard: the main block, the navigation block with the arrows, the number pad,
the M1-M5 macro keys in a column on the left, and the GM key and the unnamed function key
above the number pad. Sizes are in key units (1 u = one letter key) on a grid of UNIT
pixels, with GAP pixels between key caps.

Every position n gets two buttons, direct children of the select panel
"keyboard_device_key_light": "light_n" (the LED's glow: under the cap, a little larger
than it, not taking the mouse) and "key_n" (the key cap with its caption). The
international keys of other layouts (ISO, JIS, Korean, the keypad comma) sit where those
layouts put them and start hidden: the page shows them for a keyboard that has them.

Only the part between the two marker comments of the layout is rewritten. Run it from
anywhere: python3 skin/tools/make_keyboard_layout.py
"""
import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(os.path.dirname(HERE), "XML", "DeviceXml", "keyboarddevice.xml")
BEGIN = "<!-- BEGIN on-screen keyboard: written by skin/tools/make_keyboard_layout.py -->"
END = "<!-- END on-screen keyboard -->"

UNIT = 31      # pixels per key unit
GAP = 3        # pixels between two key caps
PAD = 13       # the case around the keys
GLOW = 3       # how far an LED's glow reaches beyond its cap
# The function row sits half a unit above the others, as on a real keyboard.
ROW_Y = [0, 1.5, 2.5, 3.5, 4.5, 5.5]
LEFT = -1.25   # the M-key column, a quarter unit left of the main block
RIGHT = 22.5   # the number pad's right edge

# Caption fonts of res.xml by caption length: one character, up to four, longer.
FONT_CHAR, FONT_SHORT, FONT_LONG = 12, 13, 14


def k(name):
    return "keyboard_key_" + name


# (position, text key or None, x, row, width, height, shown at first); x and sizes in
# units, x = 0 at the left edge of the main block.
KEYS = []


def row(r, x, items):
    """Places items left to right from x. An item is (position, text key, width); a bare
    number skips that many units."""
    for item in items:
        if isinstance(item, (int, float)):
            x += item
            continue
        pos, key, width = item
        KEYS.append((pos, key, x, r, width, 1, True))
        x += width


def extra(pos, key, x, r, width=1.0, height=1, shown=False):
    KEYS.append((pos, key, x, r, width, height, shown))


F = [(1 + i, k("F%d" % (i + 1)), 1) for i in range(12)]
row(0, 0, [(0, k("Esc"), 1), 1] + F[0:4] + [0.5] + F[4:8] + [0.5] + F[8:12] + [0.25,
           (13, k("Print Scr"), 1), (14, k("Scroll Lock"), 1), (15, k("Pause"), 1), 0.25,
           (16, k("GM"), 1)])
row(1, 0, [(21, k("`"), 1)] + [(22 + i, k(str((i + 1) % 10)), 1) for i in range(10)] + [
    (32, k("-"), 1), (33, k("="), 1), (34, k("BackSpace"), 2), 0.25,
    (35, k("Insert"), 1), (36, k("Home"), 1), (37, k("Page Up"), 1), 0.25,
    (38, k("Num Lock"), 1), (39, k("Num /"), 1), (40, k("Num *"), 1), (41, k("Num -"), 1)])
row(2, 0, [(42, k("Tab"), 1.5)] + [(43 + i, k(c), 1) for i, c in enumerate("QWERTYUIOP")] + [
    (53, k("["), 1), (54, k("]"), 1), (55, k("xiegang"), 1.5), 0.25,
    (56, k("Delete"), 1), (57, k("End"), 1), (58, k("Page Down"), 1), 0.25,
    (59, k("Num 7"), 1), (60, k("Num 8"), 1), (61, k("Num 9"), 1)])
row(3, 0, [(63, k("Caplk"), 1.75)] + [(64 + i, k(c), 1) for i, c in enumerate("ASDFGHJKL")] + [
    (73, k(";"), 1), (74, k("'"), 1), (75, k("Enter"), 2.25), 3.5,
    (76, k("Num 4"), 1), (77, k("Num 5"), 1), (78, k("Num 6"), 1)])
row(4, 0, [(84, k("LShift"), 2.25)] + [(85 + i, k(c), 1) for i, c in enumerate("ZXCVBNM")] + [
    (92, k("<"), 1), (93, k("."), 1), (94, k("/"), 1), (95, k("RShift"), 2.75), 1.25,
    (96, k("Up"), 1), 1.25, (97, k("Num 1"), 1), (98, k("Num 2"), 1), (99, k("Num 3"), 1)])
row(5, 0, [(105, k("LCtrl"), 1.25), (106, k("LWin"), 1.25), (107, k("LAlt"), 1.25),
           (108, k("Space"), 6.25), (109, k("RAlt"), 1), (125, k("RWin"), 1),
           (110, k("FN"), 1), (111, k("App"), 1), (112, k("RCtrl"), 1), 0.25,
           (113, k("Left"), 1), (114, k("Down"), 1), (115, k("Right"), 1), 0.25,
           (116, k("Num 0"), 2), (117, k("Decimal"), 1)])
extra(119, k("Num +"), 21.5, 2, height=2, shown=True)
extra(118, k("Num Enter"), 21.5, 4, height=2, shown=True)
for i in range(5):
    extra(120 + i, k("M%d" % (i + 1)), LEFT, 1 + i, shown=True)

# Hidden until a keyboard has them: the function key without a name (beside GM) and the
# keys of other layouts.
extra(17, None, 19.5, 0)
extra(62, k("K42"), 12.75, 3)          # ISO: the key left of a tall Enter
extra(102, k("K45"), 1.25, 4)          # ISO: the key right of a short left Shift
extra(101, k("K14"), 13, 1)            # JIS: yen, left of a short Backspace
extra(100, k("K56"), 11.25, 4)         # JIS: ro, right of slash
extra(80, k("K131"), 3.75, 5)          # JIS: muhenkan, left of a short space bar
extra(79, k("K132"), 8.0, 5)           # JIS: henkan
extra(83, k("K133"), 9.0, 5)           # JIS: kana
extra(82, k("K150"), 3.75, 5)          # Korean: hanja
extra(81, k("K151"), 9.0, 5)           # Korean: han/eng
extra(103, k("K107"), 21.5, 3)         # keypad comma, beside a short keypad plus

# Captions used to pick a font; the page may replace the texts, the sizes stay.
CAPTION_LENGTH = {
    "Print Scr": 5, "Scroll Lock": 5, "BackSpace": 9, "Page Up": 4, "Page Down": 4,
    "Num Lock": 3, "Caplk": 4, "LShift": 5, "RShift": 5, "LCtrl": 4, "RCtrl": 4, "LWin": 3,
    "RWin": 3, "LAlt": 3, "RAlt": 3, "Space": 0, "Insert": 3, "Delete": 3, "Enter": 5,
    "Num Enter": 5, "App": 4, "Decimal": 5, "xiegang": 1, "<": 1,
}


def caption_font(key):
    if key is None:
        return FONT_SHORT
    name = key[len("keyboard_key_"):]
    n = CAPTION_LENGTH.get(name, 1 if len(name) == 1 else len(name))
    if name.startswith("Num "):
        n = 5
    if n <= 1:
        return FONT_CHAR
    return FONT_SHORT if n <= 4 else FONT_LONG


def px(units):
    return int(round(units * UNIT))


def generate():
    used = sorted(pos for pos, *_ in KEYS)
    assert len(used) == len(set(used)) == 122, "every used position exactly once"
    width = px(RIGHT - LEFT) - GAP + 2 * PAD
    height = px(ROW_Y[5] + 1) - GAP + 2 * PAD
    lines = [BEGIN,
             '<SelectPanel name="keyboard_device_key_light" width="%d" height="%d" '
             'bkimage="file=\'common/kb_case.png\' corner=\'14,14,14,14\'">' % (width, height)]
    for pos, key, x, r, w, h, shown in sorted(KEYS, key=lambda e: (ROW_Y[e[3]], e[2])):
        left = PAD + px(x - LEFT)
        top = PAD + px(ROW_Y[r])
        right = left + px(w) - GAP
        bottom = top + px(ROW_Y[r] + h) - px(ROW_Y[r]) - GAP
        if r + h - 1 > r:  # a tall key reaches down to the bottom of its last row
            bottom = PAD + px(ROW_Y[r + h - 1] + 1) - GAP
        hidden = "" if shown else ' visible="false"'
        lines.append('  <DeviceKeyButton name="light_%d" style="key_light" float="true" pos="%d,%d,%d,%d"%s/>'
                     % (pos, left - GLOW, top - GLOW, right + GLOW, bottom + GLOW, hidden))
        text = ' text=%s' % quoteattr(key) if key else ""
        lines.append('  <DeviceKeyButton name="key_%d" style="key_cap" float="true" pos="%d,%d,%d,%d" font="%d"%s%s/>'
                     % (pos, left, top, right, bottom, caption_font(key), text, hidden))
    lines.append("</SelectPanel>")
    lines.append(END)
    return lines


def main():
    with open(LAYOUT, encoding="utf-8") as f:
        text = f.read()
    start = text.index(BEGIN)
    end = text.index(END) + len(END)
    indent = text[text.rindex("\n", 0, start) + 1:start]
    body = ("\n" + indent).join(generate())
    with open(LAYOUT, "w", encoding="utf-8") as f:
        f.write(text[:start] + body + text[end:])


if __name__ == "__main__":
    main()
