#include "devices/keyboard_positions.h"

namespace lumvey::devices {
namespace {

// One position as written below: a keyboard usage, a modifier bit, a keyboard function, an
// M key, or nothing.
struct Entry {
  char kind;  // 'k' usage, 'm' modifier mask, 'f' function code, 'M' macro key number, '-' empty
  uint8_t value;
};

constexpr Entry K(uint8_t usage) { return {'k', usage}; }
constexpr Entry Mod(uint8_t mask) { return {'m', mask}; }
constexpr Entry Fn(uint8_t code) { return {'f', code}; }
constexpr Entry MKey(uint8_t n) { return {'M', n}; }
constexpr Entry None() { return {'-', 0}; }

constexpr Entry kRows[kUsedKeyPositions] = {
    // Esc, F1..F12, Print Scr, Scroll Lock, Pause, GM, the unnamed 0xA0/0x24 function, 3 empty.
    K(0x29), K(0x3A), K(0x3B), K(0x3C), K(0x3D), K(0x3E), K(0x3F), K(0x40), K(0x41), K(0x42), K(0x43),
    K(0x44), K(0x45), K(0x46), K(0x47), K(0x48), Fn(0x1B), Fn(0x24), None(), None(), None(),
    // `, 1..9, 0, -, =, BackSpace, Insert, Home, Page Up, Num Lock, Num /, Num *, Num -.
    K(0x35), K(0x1E), K(0x1F), K(0x20), K(0x21), K(0x22), K(0x23), K(0x24), K(0x25), K(0x26), K(0x27),
    K(0x2D), K(0x2E), K(0x2A), K(0x49), K(0x4A), K(0x4B), K(0x53), K(0x54), K(0x55), K(0x56),
    // Tab, Q..P, [, ], backslash, Delete, End, Page Down, Num 7, Num 8, Num 9, K42.
    K(0x2B), K(0x14), K(0x1A), K(0x08), K(0x15), K(0x17), K(0x1C), K(0x18), K(0x0C), K(0x12), K(0x13),
    K(0x2F), K(0x30), K(0x31), K(0x4C), K(0x4D), K(0x4E), K(0x5F), K(0x60), K(0x61), K(0x32),
    // Caps Lock, A..L, ;, ', Enter, Num 4..6, K132, K131, K151, K150, K133.
    K(0x39), K(0x04), K(0x16), K(0x07), K(0x09), K(0x0A), K(0x0B), K(0x0D), K(0x0E), K(0x0F), K(0x33),
    K(0x34), K(0x28), K(0x5C), K(0x5D), K(0x5E), K(0x8A), K(0x8B), K(0x90), K(0x91), K(0x88),
    // LShift, Z..M, comma, ., /, RShift, Up, Num 1..3, K56, K14, K45, K107, empty.
    Mod(0x02), K(0x1D), K(0x1B), K(0x06), K(0x19), K(0x05), K(0x11), K(0x10), K(0x36), K(0x37), K(0x38),
    Mod(0x20), K(0x52), K(0x59), K(0x5A), K(0x5B), K(0x87), K(0x89), K(0x64), K(0x85), None(),
    // LCtrl, LWin, LAlt, Space, RAlt, FN, App, RCtrl, Left, Down, Right, Num 0, Decimal,
    // Num Enter, Num +, M1..M5, RWin.
    Mod(0x01), Mod(0x08), Mod(0x04), K(0x2C), Mod(0x40), Fn(0x01), K(0x65), Mod(0x10), K(0x50), K(0x51),
    K(0x4F), K(0x62), K(0x63), K(0x58), K(0x57), MKey(1), MKey(2), MKey(3), MKey(4), MKey(5), Mod(0x80),
};

constexpr KeyFunction ToFunction(Entry e) {
  switch (e.kind) {
    case 'k': return {kTypeKeyboardKey, 0, e.value};
    case 'm': return {kTypeKeyboardKey, e.value, 0};
    case 'f': return {kTypeKeyboardFunction, e.value, 0};
    case 'M': return {kTypeMacroKey, 0xA2, e.value};
    default: return {};
  }
}

}  // namespace

const std::array<KeyFunction, kKeyPositionCount>& KeyPositionTable() {
  static const std::array<KeyFunction, kKeyPositionCount> table = [] {
    std::array<KeyFunction, kKeyPositionCount> t{};  // positions 126..169 stay empty
    for (int i = 0; i < kUsedKeyPositions; ++i) t[i] = ToFunction(kRows[i]);
    return t;
  }();
  return table;
}

}  // namespace lumvey::devices
