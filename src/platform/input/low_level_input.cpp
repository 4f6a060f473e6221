/*
 * Translates Linux evdev key codes into the records a Windows low-level keyboard hook receives,
 * and evdev key names back into codes. One constexpr table holds, for each key, its evdev code and
 * name, its virtual key, its set-1 scan code and whether it is E0-prefixed. Both lookups walk that
 * table linearly and return the first row that matches, so rows need not be sorted by code.
 * Nothing is stored between calls; the table is the only data.
 */
#include "platform/input/low_level_input.h"

#include <array>

namespace lumvey::input {
namespace {

// One row of the table: the code selects it, the other columns are copied as they stand into a
// hook record or, for the name, matched against a caller's text.
struct EvdevKey {
  int code;               // linux/input-event-codes.h
  std::string_view name;  // its name there
  uint16_t vk;            // Windows virtual key (0xFF: the key has none)
  uint16_t scan;          // scan code set 1, without the E0 prefix
  bool extended;          // E0-prefixed
};

// Keys 1..88 of the Linux table are the set-1 scan codes themselves; the E0 keys, the
// international keys and the consumer keys follow with the codes a PC keyboard sends.
// Pause reports scan 0x45 without the extended flag and Num Lock with it, as a low-level
// hook sees them.
constexpr std::array kKeys = std::to_array<EvdevKey>({
    {1, "KEY_ESC", 0x1B, 0x01, false},
    {2, "KEY_1", 0x31, 0x02, false},
    {3, "KEY_2", 0x32, 0x03, false},
    {4, "KEY_3", 0x33, 0x04, false},
    {5, "KEY_4", 0x34, 0x05, false},
    {6, "KEY_5", 0x35, 0x06, false},
    {7, "KEY_6", 0x36, 0x07, false},
    {8, "KEY_7", 0x37, 0x08, false},
    {9, "KEY_8", 0x38, 0x09, false},
    {10, "KEY_9", 0x39, 0x0A, false},
    {11, "KEY_0", 0x30, 0x0B, false},
    {12, "KEY_MINUS", 0xBD, 0x0C, false},
    {13, "KEY_EQUAL", 0xBB, 0x0D, false},
    {14, "KEY_BACKSPACE", 0x08, 0x0E, false},
    {15, "KEY_TAB", 0x09, 0x0F, false},
    {16, "KEY_Q", 0x51, 0x10, false},
    {17, "KEY_W", 0x57, 0x11, false},
    {18, "KEY_E", 0x45, 0x12, false},
    {19, "KEY_R", 0x52, 0x13, false},
    {20, "KEY_T", 0x54, 0x14, false},
    {21, "KEY_Y", 0x59, 0x15, false},
    {22, "KEY_U", 0x55, 0x16, false},
    {23, "KEY_I", 0x49, 0x17, false},
    {24, "KEY_O", 0x4F, 0x18, false},
    {25, "KEY_P", 0x50, 0x19, false},
    {26, "KEY_LEFTBRACE", 0xDB, 0x1A, false},
    {27, "KEY_RIGHTBRACE", 0xDD, 0x1B, false},
    {28, "KEY_ENTER", 0x0D, 0x1C, false},
    {29, "KEY_LEFTCTRL", 0xA2, 0x1D, false},
    {30, "KEY_A", 0x41, 0x1E, false},
    {31, "KEY_S", 0x53, 0x1F, false},
    {32, "KEY_D", 0x44, 0x20, false},
    {33, "KEY_F", 0x46, 0x21, false},
    {34, "KEY_G", 0x47, 0x22, false},
    {35, "KEY_H", 0x48, 0x23, false},
    {36, "KEY_J", 0x4A, 0x24, false},
    {37, "KEY_K", 0x4B, 0x25, false},
    {38, "KEY_L", 0x4C, 0x26, false},
    {39, "KEY_SEMICOLON", 0xBA, 0x27, false},
    {40, "KEY_APOSTROPHE", 0xDE, 0x28, false},
    {41, "KEY_GRAVE", 0xC0, 0x29, false},
    {42, "KEY_LEFTSHIFT", 0xA0, 0x2A, false},
    {43, "KEY_BACKSLASH", 0xDC, 0x2B, false},
    {44, "KEY_Z", 0x5A, 0x2C, false},
    {45, "KEY_X", 0x58, 0x2D, false},
    {46, "KEY_C", 0x43, 0x2E, false},
    {47, "KEY_V", 0x56, 0x2F, false},
    {48, "KEY_B", 0x42, 0x30, false},
    {49, "KEY_N", 0x4E, 0x31, false},
    {50, "KEY_M", 0x4D, 0x32, false},
    {51, "KEY_COMMA", 0xBC, 0x33, false},
    {52, "KEY_DOT", 0xBE, 0x34, false},
    {53, "KEY_SLASH", 0xBF, 0x35, false},
    {54, "KEY_RIGHTSHIFT", 0xA1, 0x36, false},
    {55, "KEY_KPASTERISK", 0x6A, 0x37, false},
    {56, "KEY_LEFTALT", 0xA4, 0x38, false},
    {57, "KEY_SPACE", 0x20, 0x39, false},
    {58, "KEY_CAPSLOCK", 0x14, 0x3A, false},
    {59, "KEY_F1", 0x70, 0x3B, false},
    {60, "KEY_F2", 0x71, 0x3C, false},
    {61, "KEY_F3", 0x72, 0x3D, false},
    {62, "KEY_F4", 0x73, 0x3E, false},
    {63, "KEY_F5", 0x74, 0x3F, false},
    {64, "KEY_F6", 0x75, 0x40, false},
    {65, "KEY_F7", 0x76, 0x41, false},
    {66, "KEY_F8", 0x77, 0x42, false},
    {67, "KEY_F9", 0x78, 0x43, false},
    {68, "KEY_F10", 0x79, 0x44, false},
    {69, "KEY_NUMLOCK", 0x90, 0x45, true},
    {70, "KEY_SCROLLLOCK", 0x91, 0x46, false},
    {71, "KEY_KP7", 0x67, 0x47, false},
    {72, "KEY_KP8", 0x68, 0x48, false},
    {73, "KEY_KP9", 0x69, 0x49, false},
    {74, "KEY_KPMINUS", 0x6D, 0x4A, false},
    {75, "KEY_KP4", 0x64, 0x4B, false},
    {76, "KEY_KP5", 0x65, 0x4C, false},
    {77, "KEY_KP6", 0x66, 0x4D, false},
    {78, "KEY_KPPLUS", 0x6B, 0x4E, false},
    {79, "KEY_KP1", 0x61, 0x4F, false},
    {80, "KEY_KP2", 0x62, 0x50, false},
    {81, "KEY_KP3", 0x63, 0x51, false},
    {82, "KEY_KP0", 0x60, 0x52, false},
    {83, "KEY_KPDOT", 0x6E, 0x53, false},
    {86, "KEY_102ND", 0xE2, 0x56, false},
    {87, "KEY_F11", 0x7A, 0x57, false},
    {88, "KEY_F12", 0x7B, 0x58, false},
    {89, "KEY_RO", 0xC1, 0x73, false},
    {92, "KEY_HENKAN", 0xFF, 0x79, false},
    {93, "KEY_KATAKANAHIRAGANA", 0xFF, 0x70, false},
    {94, "KEY_MUHENKAN", 0x1D, 0x7B, false},
    {96, "KEY_KPENTER", 0x0D, 0x1C, true},
    {97, "KEY_RIGHTCTRL", 0xA3, 0x1D, true},
    {98, "KEY_KPSLASH", 0x6F, 0x35, true},
    {99, "KEY_SYSRQ", 0x2C, 0x37, true},
    {100, "KEY_RIGHTALT", 0xA5, 0x38, true},
    {102, "KEY_HOME", 0x24, 0x47, true},
    {103, "KEY_UP", 0x26, 0x48, true},
    {104, "KEY_PAGEUP", 0x21, 0x49, true},
    {105, "KEY_LEFT", 0x25, 0x4B, true},
    {106, "KEY_RIGHT", 0x27, 0x4D, true},
    {107, "KEY_END", 0x23, 0x4F, true},
    {108, "KEY_DOWN", 0x28, 0x50, true},
    {109, "KEY_PAGEDOWN", 0x22, 0x51, true},
    {110, "KEY_INSERT", 0x2D, 0x52, true},
    {111, "KEY_DELETE", 0x2E, 0x53, true},
    {113, "KEY_MUTE", 0xAD, 0x20, true},
    {114, "KEY_VOLUMEDOWN", 0xAE, 0x2E, true},
    {115, "KEY_VOLUMEUP", 0xAF, 0x30, true},
    {116, "KEY_POWER", 0xFF, 0x5E, true},
    {119, "KEY_PAUSE", 0x13, 0x45, false},
    {121, "KEY_KPCOMMA", 0xC2, 0x7E, false},
    {122, "KEY_HANGEUL", 0x15, 0x72, false},
    {123, "KEY_HANJA", 0xFF, 0x71, false},
    {124, "KEY_YEN", 0xFF, 0x7D, false},
    {125, "KEY_LEFTMETA", 0x5B, 0x5B, true},
    {126, "KEY_RIGHTMETA", 0x5C, 0x5C, true},
    {127, "KEY_COMPOSE", 0x5D, 0x5D, true},
    {140, "KEY_CALC", 0xB7, 0x21, true},
    {142, "KEY_SLEEP", 0xFF, 0x5F, true},
    {143, "KEY_WAKEUP", 0xFF, 0x63, true},
    {155, "KEY_MAIL", 0xB4, 0x6C, true},
    {156, "KEY_BOOKMARKS", 0xAB, 0x66, true},
    {157, "KEY_COMPUTER", 0xB6, 0x6B, true},
    {158, "KEY_BACK", 0xA6, 0x6A, true},
    {159, "KEY_FORWARD", 0xA7, 0x69, true},
    {163, "KEY_NEXTSONG", 0xB0, 0x19, true},
    {164, "KEY_PLAYPAUSE", 0xB3, 0x22, true},
    {165, "KEY_PREVIOUSSONG", 0xB1, 0x10, true},
    {166, "KEY_STOPCD", 0xB2, 0x24, true},
    {172, "KEY_HOMEPAGE", 0xAC, 0x32, true},
    {173, "KEY_REFRESH", 0xA8, 0x67, true},
    {217, "KEY_SEARCH", 0xAA, 0x65, true},
    {226, "KEY_MEDIA", 0xB5, 0x6D, true},
    {128, "KEY_STOP", 0xA9, 0x68, true},
});

// A linear search over every row; the row for code 128 sits after code 226, which a search of this
// kind does not mind.
const EvdevKey* FindCode(int code) {
  for (const EvdevKey& k : kKeys) {
    // The pointer refers into the static table, so it stays valid for the whole program.
    if (k.code == code) return &k;
  }
  return nullptr;
}

}  // namespace

// Builds the record from the row alone: vkCode, scanCode and the extended flag come from the
// table, and time is timeMs unchanged.
std::optional<KeyboardHookRecord> KeyboardRecordFromEvdev(int evdevCode, uint32_t timeMs) {
  const EvdevKey* key = FindCode(evdevCode);
  // Codes without a row, such as 84 and 85 or any code above 226, give no record.
  if (key == nullptr) return std::nullopt;
  KeyboardHookRecord r;
  // A row's 0xFF is passed on as it is; keys without a virtual key still yield a record.
  r.vkCode = key->vk;
  r.scanCode = key->scan;
  // The extended flag is the only thing that tells apart rows with the same virtual key and scan
  // code, such as KEY_ENTER and KEY_KPENTER.
  r.flags = key->extended ? kExtendedKeyFlag : 0;
  r.time = timeMs;
  return r;
}

// Exact, case-sensitive comparison with the table's names: "KEY_ESC" gives 1, while "key_esc" or
// "ESC" gives nothing.
std::optional<int> EvdevCodeFromName(std::string_view name) {
  for (const EvdevKey& k : kKeys) {
    if (k.name == name) return k.code;
  }
  // An unknown name gives nullopt, never a default code such as 0.
  return std::nullopt;
}

}  // namespace lumvey::input
