/*
 * Converts between a key's 6-byte assignment record and the panel's plain control state, and finds
 * captured keys. Choice tables map a combo index i to a (type, p1, p2) row. ShowRecord finds a row
 * by an exact match of all three bytes, and BuildRecord takes the row at the chosen index. Swing
 * and wheel records pack two 4-bit numbers into p1, and a 7-bit count with a direction bit into
 * p2. Keyboard keys are resolved through devices::KeyFunctionTable. Its first kModifierRows rows
 * are modifiers, and kCapture uses the same row numbers, so a captured key's row reads its table
 * entry directly.
 */
#include "panels/keyset_rules.h"

#include <limits>

#include "devices/key_function_table.h"

namespace lumvey::panels::keyset {
namespace {

// Combo item i stands for row i, so row order must match the order of the combo's items.
constexpr ChoiceRow kMouseButtons[] = {
    {0x10, 0x01, 0}, {0x10, 0x04, 0}, {0x10, 0x02, 0}, {0x10, 0x10, 0}, {0x10, 0x08, 0},
};
constexpr ChoiceRow kDpi[] = {{0x13, 1, 0}, {0x13, 2, 0}, {0x13, 3, 0}};
constexpr ChoiceRow kSystem[] = {{0x40, 1, 0}, {0x40, 2, 0}, {0x40, 4, 0}};
// HID consumer usages, low byte first.
constexpr ChoiceRow kMedia[] = {
    {0x30, 0x83, 0x01}, {0x30, 0xCD, 0x00}, {0x30, 0xB7, 0x00}, {0x30, 0xB6, 0x00}, {0x30, 0xB5, 0x00},
    {0x30, 0xEA, 0x00}, {0x30, 0xE9, 0x00}, {0x30, 0xE2, 0x00}, {0x30, 0x23, 0x02}, {0x30, 0x27, 0x02},
    {0x30, 0x26, 0x02}, {0x30, 0x24, 0x02}, {0x30, 0x25, 0x02}, {0x30, 0x2A, 0x02}, {0x30, 0x21, 0x02},
    {0x30, 0x94, 0x01}, {0x30, 0x92, 0x01}, {0x30, 0x8A, 0x01},
};
// Right Ctrl with O, N, Z, S, C, X, V, F, A, minus, equals.
constexpr ChoiceRow kCombinations[] = {
    {0x20, 0x10, 0x12}, {0x20, 0x10, 0x11}, {0x20, 0x10, 0x1D}, {0x20, 0x10, 0x16},
    {0x20, 0x10, 0x06}, {0x20, 0x10, 0x1B}, {0x20, 0x10, 0x19}, {0x20, 0x10, 0x09},
    {0x20, 0x10, 0x04}, {0x20, 0x10, 0x2D}, {0x20, 0x10, 0x2E},
};

// The key translation table's rows 0..112 as a low-level keyboard hook reports them:
// {virtual key, scan code, extended flag}. A key is found by scan code and extended flag,
// so the keyboard layout does not matter.
struct CaptureKey {
  uint16_t vk;
  // Compared with the scan code the hook reports.
  uint8_t scan;
  // 0 or 1, compared as a boolean with the extended flag.
  uint8_t extended;
};
// Row i matches row i of the key translation table. Several scan codes appear twice with a
// different extended flag, so both fields are needed to tell such keys apart; the first row
// matching both wins.
constexpr CaptureKey kCapture[113] = {
    {0x00A2, 0x1D, 0},  // LCtrl
    {0x00A0, 0x2A, 0},  // LShift
    {0x00A4, 0x38, 0},  // LAlt
    {0x005B, 0x5B, 1},  // LWin
    {0x00A3, 0x1D, 1},  // RCtrl
    {0x00A1, 0x36, 0},  // RShift
    {0x00A5, 0x38, 1},  // RAlt
    {0x005C, 0x5C, 1},  // RWin
    {0x0041, 0x1E, 0},  // A
    {0x0042, 0x30, 0},  // B
    {0x0043, 0x2E, 0},  // C
    {0x0044, 0x20, 0},  // D
    {0x0045, 0x12, 0},  // E
    {0x0046, 0x21, 0},  // F
    {0x0047, 0x22, 0},  // G
    {0x0048, 0x23, 0},  // H
    {0x0049, 0x17, 0},  // I
    {0x004A, 0x24, 0},  // J
    {0x004B, 0x25, 0},  // K
    {0x004C, 0x26, 0},  // L
    {0x004D, 0x32, 0},  // M
    {0x004E, 0x31, 0},  // N
    {0x004F, 0x18, 0},  // O
    {0x0050, 0x19, 0},  // P
    {0x0051, 0x10, 0},  // Q
    {0x0052, 0x13, 0},  // R
    {0x0053, 0x1F, 0},  // S
    {0x0054, 0x14, 0},  // T
    {0x0055, 0x16, 0},  // U
    {0x0056, 0x2F, 0},  // V
    {0x0057, 0x11, 0},  // W
    {0x0058, 0x2D, 0},  // X
    {0x0059, 0x15, 0},  // Y
    {0x005A, 0x2C, 0},  // Z
    {0x0031, 0x02, 0},  // 1
    {0x0032, 0x03, 0},  // 2
    {0x0033, 0x04, 0},  // 3
    {0x0034, 0x05, 0},  // 4
    {0x0035, 0x06, 0},  // 5
    {0x0036, 0x07, 0},  // 6
    {0x0037, 0x08, 0},  // 7
    {0x0038, 0x09, 0},  // 8
    {0x0039, 0x0A, 0},  // 9
    {0x0030, 0x0B, 0},  // 0
    {0x000D, 0x1C, 0},  // Enter
    {0x001B, 0x01, 0},  // Esc
    {0x0008, 0x0E, 0},  // BackSpace
    {0x0009, 0x0F, 0},  // Tab
    {0x0020, 0x39, 0},  // Space
    {0x00BD, 0x0C, 0},  // -
    {0x00BB, 0x0D, 0},  // =
    {0x00DB, 0x1A, 0},  // [
    {0x00DD, 0x1B, 0},  // ]
    {0x00DC, 0x2B, 0},  // xiegang
    {0x00BA, 0x27, 0},  // ;
    {0x00DE, 0x28, 0},  // '
    {0x00C0, 0x29, 0},  // `
    {0x00BC, 0x33, 0},  // <
    {0x00BE, 0x34, 0},  // .
    {0x00BF, 0x35, 0},  // /
    {0x0014, 0x3A, 0},  // Caplk
    {0x0070, 0x3B, 0},  // F1
    {0x0071, 0x3C, 0},  // F2
    {0x0072, 0x3D, 0},  // F3
    {0x0073, 0x3E, 0},  // F4
    {0x0074, 0x3F, 0},  // F5
    {0x0075, 0x40, 0},  // F6
    {0x0076, 0x41, 0},  // F7
    {0x0077, 0x42, 0},  // F8
    {0x0078, 0x43, 0},  // F9
    {0x0079, 0x44, 0},  // F10
    {0x007A, 0x57, 0},  // F11
    {0x007B, 0x58, 0},  // F12
    {0x002C, 0x37, 1},  // Print Scr
    {0x0091, 0x46, 0},  // Scroll Lock
    {0x0013, 0x45, 0},  // Pause
    {0x002D, 0x52, 1},  // Insert
    {0x0024, 0x47, 1},  // Home
    {0x0021, 0x49, 1},  // Page Up
    {0x002E, 0x53, 1},  // Delete
    {0x0023, 0x4F, 1},  // End
    {0x0022, 0x51, 1},  // Page Down
    {0x0027, 0x4D, 1},  // Right
    {0x0025, 0x4B, 1},  // Left
    {0x0028, 0x50, 1},  // Down
    {0x0026, 0x48, 1},  // Up
    {0x0090, 0x45, 1},  // Num Lock
    {0x006F, 0x35, 1},  // Num /
    {0x006A, 0x37, 0},  // Num *
    {0x006D, 0x4A, 0},  // Num -
    {0x006B, 0x4E, 0},  // Num +
    {0x0101, 0x1C, 1},  // Num Enter
    {0x0061, 0x4F, 0},  // Num 1
    {0x0062, 0x50, 0},  // Num 2
    {0x0063, 0x51, 0},  // Num 3
    {0x0064, 0x4B, 0},  // Num 4
    {0x0065, 0x4C, 0},  // Num 5
    {0x0066, 0x4D, 0},  // Num 6
    {0x0067, 0x47, 0},  // Num 7
    {0x0068, 0x48, 0},  // Num 8
    {0x0069, 0x49, 0},  // Num 9
    {0x0060, 0x52, 0},  // Num 0
    {0x006E, 0x53, 0},  // Decimal
    {0x005D, 0x5D, 1},  // App
    {0x00E2, 0x56, 0},  // K45
    {0x00C1, 0x73, 0},  // K56
    {0x00FF, 0x7D, 0},  // K14
    {0x00C2, 0x7E, 0},  // K107
    {0x001D, 0x7B, 0},  // K131
    {0x00FF, 0x79, 0},  // K132
    {0x00FF, 0x70, 0},  // K133
    {0x0015, 0x72, 0},  // K150
    {0x00FF, 0x71, 0},  // K151
};

// Rows 0..7 of the key translation table are the modifier keys.
constexpr size_t kModifierRows = 8;

// Returns the index of the first row equal in type, p1 and p2, or -1, which leaves the combo with
// nothing selected.
int FindRow(std::span<const ChoiceRow> rows, uint8_t type, uint8_t p1, uint8_t p2) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].type == type && rows[i].p1 == p1 && rows[i].p2 == p2) return static_cast<int>(i);
  }
  return -1;
}

// An index of -1 or one past the table gives nothing, so BuildRecord keeps the record.
std::optional<ChoiceRow> RowAt(std::span<const ChoiceRow> rows, int index) {
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return std::nullopt;
  return rows[static_cast<size_t>(index)];
}

// The ordinary key (rows 8 onward) whose usage is `usage`.
std::optional<devices::KeyFunctionEntry> OrdinaryKey(uint8_t usage) {
  const auto& table = devices::KeyFunctionTable();
  // Rows whose code1 is not 0 are never matched, and the first matching row wins.
  for (size_t i = kModifierRows; i < table.size(); ++i) {
    const auto& f = table[i].function;
    if (f.type == kTypeKeyboardKey && f.code1 == 0 && f.code2 == usage) return table[i];
  }
  return std::nullopt;
}

// Fills the keyboard-key page from a record of the keyboard-key type. A p1 of 1..8 is a modifier
// with a key, a p1 above 8 must match a combination row, and a p1 of 0 is a plain key. Anything
// else clears the key and the record's parameters.
void ShowKeyboardKey(Shown& out) {
  PanelState& s = out.state;
  KeyRecord& r = out.record;
  s.page = kPageKeyboardKey;
  const auto& table = devices::KeyFunctionTable();
  if (r.p1 >= 1 && r.p1 <= 8) {
    s.modifier = 0;
    for (int row = 0; row < 4; ++row) {
      // Only table rows 0..3 are compared, so a matching p1 selects option row+1. A p1 that none
      // of them matches keeps option 0 while the key is still shown.
      if (table[static_cast<size_t>(row)].function.code1 == r.p1) s.modifier = row + 1;
    }
    if (const auto key = OrdinaryKey(r.p2)) {
      s.keyNameKey = key->textKey;
      s.keyUsage = r.p2;
    }
    return;
  }
  if (r.p1 > 8) {
    // The combination rows carry type 0x20 (kTypeKeyboardKey), so a keyboard-key record with p1
    // 0x10 and p2 0x12 matches row 0 and shows the combination page.
    s.combination = FindRow(CombinationRows(), r.type, r.p1, r.p2);
    if (s.combination >= 0) {
      s.page = kPageCombination;
      return;
    }
  } else if (const auto key = OrdinaryKey(r.p2)) {
    s.modifier = 0;
    s.keyNameKey = key->textKey;
    s.keyUsage = r.p2;
    return;
  }
  // Nothing names this key: the panel holds an empty keyboard key.
  s.keyNameKey.clear();
  s.keyUsage = 0;
  s.modifier = -1;
  r.p1 = 0;
  r.p2 = 0;
}

// Keeps only the low 8 bits: 300 becomes 44.
uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

std::span<const ChoiceRow> MouseButtonRows() { return kMouseButtons; }
std::span<const ChoiceRow> DpiRows() { return kDpi; }
std::span<const ChoiceRow> SystemRows() { return kSystem; }
std::span<const ChoiceRow> MediaRows() { return kMedia; }
std::span<const ChoiceRow> CombinationRows() { return kCombinations; }

// "12" gives 12, while "1a", "-3", " 5" and "" give 0. Text above the int range saturates at
// INT_MAX instead of overflowing.
int NumberOf(const std::wstring& text) {
  if (text.empty()) return 0;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + (c - L'0');
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  }
  return static_cast<int>(value);
}

Shown ShowRecord(const KeyRecord& record, const KeyRecord& defaults, int macroCount) {
  Shown out{{}, record};
  PanelState& s = out.state;
  const uint8_t p1 = record.p1;
  const uint8_t p2 = record.p2;
  // A record equal to its defaults shows the default page, whatever its type.
  const bool isDefault = record.type == defaults.type && p1 == defaults.p1 && p2 == defaults.p2;
  switch (isDefault ? uint8_t{kTypeDefault} : record.type) {
    case kTypeDefault: s.page = kPageDefault; break;
    case kTypeMouseButton:
      s.page = kPageMouseButton;
      s.mouseButton = FindRow(MouseButtonRows(), record.type, p1, p2);
      break;
    case kTypeSwing:
      s.page = kPageSwing;
      // p1 0x35 shows delay 3 and speed 5; p2 0x85 shows count 5 with direction 1.
      s.swingDelay = std::to_wstring(p1 >> 4);
      s.swingSpeed = std::to_wstring(p1 & 15);
      s.swingCount = std::to_wstring(p2 & 127);
      s.swingDirection = (p2 & 0x80) != 0 ? 1 : 0;
      break;
    case kTypeWheel:
      s.page = kPageWheel;
      s.wheelDelay = std::to_wstring(p1 >> 4);
      s.wheelSpeed = std::to_wstring(p1 & 15);
      // A signed count: negative turns the other way.
      s.wheelDirection = (p2 & 0x80) != 0 ? 1 : 0;
      // With the top bit set, the count is 128 minus the low 7 bits: p2 0xFD shows direction 1 and
      // count 3. BuildRecord turns count 3 with direction 1 back into 0xFD.
      s.wheelCount = std::to_wstring(s.wheelDirection == 1 ? 128 - (p2 & 127) : p2);
      break;
    case kTypeDpi:
      s.page = kPageDpi;
      s.dpi = FindRow(DpiRows(), record.type, p1, p2);
      break;
    case kTypeFire:
      s.page = kPageFire;
      s.fireInterval = std::to_wstring(p1);
      s.fireCount = std::to_wstring(p2);
      break;
    case kTypeKeyboardKey: ShowKeyboardKey(out); break;
    case kTypeMedia:
      s.page = kPageMedia;
      s.media = FindRow(MediaRows(), record.type, p1, p2);
      break;
    case kTypeSystem:
      s.page = kPageSystem;
      s.system = FindRow(SystemRows(), record.type, p1, p2);
      break;
    case kTypeMacro:
      s.page = kPageMacro;
      // A macro index beyond the list selects nothing, and a run mode above 4 selects no run mode.
      if (p1 < macroCount) {
        s.macro = p1;
        s.runMode = p2 <= kRunModeRepeat ? p2 : -1;
      }
      break;
    case kTypeMacroRepeat:
      s.page = kPageMacro;
      s.macro = p1 < macroCount ? p1 : -1;
      s.runMode = kRunModeRepeat;
      s.repeatShown = true;
      s.repeatCount = std::to_wstring(p2);
      break;
    case kTypeGunKey:
      s.page = kPageGunKey;
      // p1 is used as the gun key combo index as it stands.
      s.gunKey = p1;
      break;
    // This type only selects the combination page, with no item chosen.
    case kTypeCombinationShown: s.page = kPageCombination; break;
    // An unknown type gives kNoPage, which hides the function area.
    default: s.page = kNoPage; break;
  }
  return out;
}

// Starts from `current`, so the key and extra bytes always stay. On a choice page with nothing
// chosen, type and parameters stay too.
KeyRecord BuildRecord(const PanelState& s, const KeyRecord& current, const KeyRecord& defaults, int macroCount) {
  KeyRecord r = current;
  auto take = [&r](std::optional<ChoiceRow> row) {
    if (!row) return;  // no item chosen: the record stays
    r.type = row->type;
    r.p1 = row->p1;
    r.p2 = row->p2;
  };
  switch (s.page) {
    case kPageMouseButton: take(RowAt(MouseButtonRows(), s.mouseButton)); break;
    case kPageDpi: take(RowAt(DpiRows(), s.dpi)); break;
    case kPageMedia: take(RowAt(MediaRows(), s.media)); break;
    case kPageSystem: take(RowAt(SystemRows(), s.system)); break;
    case kPageCombination: take(RowAt(CombinationRows(), s.combination)); break;
    case kPageSwing:
      r.type = kTypeSwing;
      // Delay "3" and speed "5" give p1 0x35. Each number keeps only its low 4 bits, so "20"
      // counts as 4. The swing count keeps 7 bits, so "200" gives 72.
      r.p1 = Byte(((NumberOf(s.swingDelay) & 15) << 4) | (NumberOf(s.swingSpeed) & 15));
      r.p2 = Byte((NumberOf(s.swingCount) & 0x7F) | (s.swingDirection == 1 ? 0x80 : 0));
      break;
    case kPageWheel: {
      const int count = NumberOf(s.wheelCount);
      r.type = kTypeWheel;
      r.p1 = Byte(((NumberOf(s.wheelDelay) & 15) << 4) | (NumberOf(s.wheelSpeed) & 15));
      // With direction 1, count 3 gives (128-3)|0x80 = 0xFD. With direction 0, the count's low 7
      // bits are stored.
      r.p2 = s.wheelDirection == 1 ? Byte((128 - count) | 0x80) : Byte(count & 127);
      break;
    }
    case kPageFire:
      r.type = kTypeFire;
      r.p1 = Byte(NumberOf(s.fireInterval));
      r.p2 = Byte(NumberOf(s.fireCount));
      break;
    case kPageKeyboardKey:
      r.type = kTypeKeyboardKey;
      // Option m of 1..4 sets bit m-1, so option 3 gives p1 4; options 0 and -1 give 0.
      r.p1 = s.modifier >= 1 && s.modifier <= 4 ? Byte(1 << (s.modifier - 1)) : 0;
      // A key with no name key stores usage 0.
      r.p2 = s.keyNameKey.empty() ? 0 : s.keyUsage;
      break;
    case kPageMacro:
      if (s.macro < 0 || s.macro >= macroCount) break;  // no macro chosen: the record stays
      r.p1 = Byte(s.macro);
      if (s.runMode == kRunModeRepeat) {
        r.type = kTypeMacroRepeat;
        // The repeat count is stored in p2, keeping its low 8 bits.
        r.p2 = Byte(NumberOf(s.repeatCount));
      } else {
        r.type = kTypeMacro;
        // With no run mode chosen, p2 is 0.
        r.p2 = s.runMode >= 0 ? Byte(s.runMode) : 0;
      }
      break;
    case kPageGunKey:
      // With no gun key chosen, the record stays.
      if (s.gunKey < 0) break;
      r.type = kTypeGunKey;
      r.p1 = Byte(s.gunKey);
      r.p2 = 0;
      break;
    // The default page and kNoPage both restore the default record's type and parameters.
    default:
      r.type = defaults.type;
      r.p1 = defaults.p1;
      r.p2 = defaults.p2;
      break;
  }
  return r;
}

void ClearKeyboardKey(PanelState& state) {
  state.keyNameKey.clear();
  state.keyUsage = 0;
  state.modifier = -1;
}

// Returns the first row whose scan code and extended flag both match. A scan code above 255
// matches no row.
std::optional<int> CaptureRow(uint32_t scanCode, bool extended) {
  for (size_t row = 0; row < std::size(kCapture); ++row) {
    if (kCapture[row].scan == scanCode && (kCapture[row].extended != 0) == extended) return static_cast<int>(row);
  }
  return std::nullopt;
}

bool TakeCapturedKey(PanelState& state, int row) {
  if (row < 0 || static_cast<size_t>(row) >= std::size(kCapture)) return false;
  // The row is bounded by kCapture's 113 rows and read at the same index in the key translation
  // table.
  const auto& entry = devices::KeyFunctionTable()[static_cast<size_t>(row)];
  if (entry.function.type != kTypeKeyboardKey) return false;
  if (static_cast<size_t>(row) < kModifierRows) {
    // Rows 0..3 are the left-hand Ctrl, Shift, Alt, Win and 4..7 the right-hand ones: both
    // halves select options 1..4.
    state.modifier = ((row + 1) % 5) + (row + 1) / 5;
    state.keyNameKey.clear();
    state.keyUsage = 0;
    return true;
  }
  // An ordinary key keeps the selected modifier; only -1 (none selected) becomes option 0.
  if (state.modifier < 0) state.modifier = 0;
  state.keyNameKey = entry.textKey;
  state.keyUsage = entry.function.code2;
  return true;
}

}  // namespace lumvey::panels::keyset
