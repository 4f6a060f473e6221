/*
 * Turns a device kind and a light mode into a LightLayout of enabled and shown panel groups, using
 * one table function per kind, and parses the text of an RGB edit into a colour byte. Each table
 * starts from the LightLayout defaults, sets the six group flags through Set, then adjusts
 * whatever other flags the mode needs. Modes missing from a table get all six flags off.
 * LightLayoutFor picks the table, and only the kind 5 table reads the previous layout.
 */
#include "panels/light_layout.h"

#include <initializer_list>

#include "families/device_families.h"

namespace lumvey::panels {
namespace {

// Linear search of a short list of modes.
bool In(int mode, std::initializer_list<int> modes) {
  for (int m : modes) {
    if (m == mode) return true;
  }
  return false;
}

// Seven, Colour, Palette, Bright, Speed, Dir in the tables' column order.
void Set(LightLayout& l, bool seven, bool colour, bool palette, bool bright, bool speed, bool dir) {
  l.seven = seven;
  l.colour = colour;
  l.palette = palette;
  l.bright = bright;
  l.speed = speed;
  l.dir = dir;
}

void Texts(LightLayout& l, std::wstring_view first, std::wstring_view second) {
  l.firstDirectionText = first;
  l.secondDirectionText = second;
}

LightLayout Keyboard(int mode) {
  LightLayout l;  // the start state: the defaults of LightLayout
  if (In(mode, {1, 2})) {
    Set(l, 1, 1, 1, 1, 1, 1);
  } else if (In(mode, {3, 24})) {
    Set(l, 1, 1, 1, 1, 1, 1);
    Texts(l, L"light_set_clockwise_text", L"light_set_anticlockwise_text");
  } else if (mode == 4) {
    Set(l, 0, 0, 0, 1, 1, 0);
    l.colourRow = false;
    l.sync = true;
  } else if (In(mode, {5, 23})) {
    Set(l, 1, 1, 1, 1, 1, 0);
    l.sync = true;
  } else if (mode == 6) {
    Set(l, 1, 1, 1, 1, 0, 0);
    l.sync = true;
  } else if (In(mode, {7, 8, 9, 10, 13, 14, 15, 22, 25})) {
    Set(l, 1, 1, 1, 1, 1, 0);
  } else if (In(mode, {11, 26})) {
    Set(l, 0, 0, 0, 1, 1, 0);
    l.colourRow = false;
  } else if (mode == 12) {
    Set(l, 0, 0, 0, 1, 1, 1);
    l.colourRow = false;
    Texts(l, L"light_set_down_to_up_text", L"light_set_up_to_down_text");
  } else if (mode == 16) {
    Set(l, 1, 1, 1, 1, 0, 0);
  } else if (mode == 17) {
    Set(l, 0, 0, 0, 1, 1, 0);
    l.colourRow = false;
    l.speedShown = false;
    l.list2 = true;
  } else if (mode == 18) {
    Set(l, 0, 0, 0, 1, 0, 1);
    l.colourRow = false;
    Texts(l, L"light_set_outside_to_inside_text", L"light_set_inside_to_outside_text");
  } else if (mode == 20) {
    Set(l, 0, 1, 1, 1, 0, 0);
    l.custom = true;
    l.speedShown = false;
  } else if (mode == 21) {
    Set(l, 1, 1, 1, 1, 1, 1);
    Texts(l, L"light_set_up_to_down_text", L"light_set_down_to_up_text");
  } else if (mode == 27) {
    Set(l, 0, 0, 0, 1, 1, 0);
  } else if (mode == 28) {
    Set(l, 0, 0, 0, 0, 0, 0);
    // Mode 28 disables all six groups but still shows the sync control.
    l.sync = true;
  } else if (mode == 29) {
    Set(l, 1, 1, 1, 1, 0, 1);
    l.speedShown = false;
    l.audio = true;
    // Mode 29 shows the audio mode list and switches the colour tabs to the second tab.
    l.tab = 1;
  } else if (mode == 30) {
    Set(l, 0, 0, 0, 1, 0, 0);
    l.colourRow = false;
  } else {
    // Unlisted modes, such as 0 and 19, keep effect and colourRow at their default true.
    Set(l, 0, 0, 0, 0, 0, 0);
  }
  return l;
}

LightLayout Mouse(int mode) {
  LightLayout l;
  if (In(mode, {0, 5})) {
    Set(l, 1, 1, 1, 1, 1, 1);
  } else if (mode == 1) {
    Set(l, 0, 0, 0, 1, 1, 0);
    l.sync = true;
  } else if (In(mode, {2, 4, 6})) {
    Set(l, 1, 1, 1, 1, 1, 0);
    l.sync = true;
  } else if (mode == 3) {
    Set(l, 0, 1, 1, 1, 0, 0);
    l.sync = true;
  } else if (In(mode, {7, 8})) {
    Set(l, 0, 0, 0, 1, 1, 0);
  } else if (mode == 9) {
    Set(l, 0, 0, 0, 0, 0, 0);
    l.sync = true;
  } else {
    Set(l, 0, 0, 0, 0, 0, 0);
  }
  return l;
}

LightLayout PadOrHeadset(int mode) {
  LightLayout l;
  if (mode == 0) {
    Set(l, 1, 1, 1, 1, 1, 1);
  } else if (mode == 1) {
    Set(l, 0, 0, 0, 1, 1, 0);
    l.sync = true;
  } else if (In(mode, {2, 4})) {
    Set(l, 1, 1, 1, 1, 1, 0);
    l.sync = true;
  } else if (mode == 3) {
    Set(l, 0, 1, 1, 1, 0, 0);
    l.sync = true;
  } else if (mode == 8) {
    Set(l, 0, 0, 0, 0, 0, 0);
    l.sync = true;
  } else {
    Set(l, 0, 0, 0, 0, 0, 0);
  }
  return l;
}

LightLayout LightBar(int mode, const LightLayout& previous) {
  LightLayout l;
  if (In(mode, {0, 2, 3})) {
    // Dir is carried over from the previous layout in every mode of this table, and Sync likewise
    // below; every other flag restarts from the defaults.
    Set(l, 1, 1, 1, 1, 1, previous.dir);
  } else if (mode == 1) {
    Set(l, 0, 1, 1, 1, 0, previous.dir);
  } else if (mode == 4) {
    Set(l, 0, 0, 0, 1, 1, previous.dir);
  } else {
    Set(l, 0, 0, 0, 0, 0, previous.dir);
  }
  l.sync = previous.sync;
  return l;
}

}  // namespace

LightLayout LightLayoutFor(int kind, int mode, const LightLayout& previous) {
  using namespace families;
  switch (kind) {
    case kTypeKeyboard: return Keyboard(mode);
    case kTypeMouse: return Mouse(mode);
    case kTypeMousePad:
    case 4:  // a second headset model's kind, no family here yet
    case kTypeHeadset: return PadOrHeadset(mode);
    case 5: return LightBar(mode, previous);
    default: {
      // An unknown kind enables only the direction group among the six; effect and colourRow keep
      // their default true.
      LightLayout l;
      Set(l, 0, 0, 0, 0, 0, 1);
      return l;
    }
  }
}

uint8_t ParseColourEdit(std::wstring_view text, std::wstring* shown) {
  // Only space characters are trimmed, at both ends.
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == L' ') ++begin;
  while (end > begin && text[end - 1] == L' ') --end;
  const std::wstring_view t = text.substr(begin, end - begin);
  int value = 0;
  bool number = !t.empty();
  for (wchar_t c : t) {
    // Any non-digit, including a minus sign, makes the whole text read as 0.
    if (c < L'0' || c > L'9') {
      number = false;
      break;
    }
    value = value > 255 ? 256 : value * 10 + (c - L'0');  // stops growing past 255
  }
  if (!number) value = 0;
  // Saturating the loop keeps the int from overflowing: "99999" runs 9, 99, 999, 256, 256 and is
  // then clamped here to 255.
  if (value > 255) value = 255;
  if (shown != nullptr) {
    const std::wstring canonical = std::to_wstring(value);
    // The comparison is against the untrimmed text, so " 12" and "007" both set shown ("12" and
    // "7"), while "12" leaves shown untouched.
    if (canonical != text) *shown = canonical;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace lumvey::panels
