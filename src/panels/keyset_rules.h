#pragma once
// What the key assignment panel shows for an assignment record and the record it builds
// from its controls, as plain data: the choice tables of the combos, the page of each
// function type, and the show / build rules. The panel (keyset_control.h) only moves this
// state in and out of its controls, so every rule here is testable without a window.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lumvey::panels::keyset {

// The 6-byte assignment record: key identifier (never changed by the panel), function
// type, two parameters and an extra byte (never changed either).
struct KeyRecord {
  uint16_t key = 0;
  uint8_t type = 0;
  uint8_t p1 = 0;
  uint8_t p2 = 0;
  uint8_t extra = 0;
  bool operator==(const KeyRecord&) const = default;
};

// One row of a choice table: the combo item with index i stands for row i.
struct ChoiceRow {
  uint8_t type;
  uint8_t p1;
  uint8_t p2;
};

// Pages of "function_switch_tablayout".
enum Page : int {
  kNoPage = -1,
  kPageDefault = 0,
  kPageMouseButton = 1,
  kPageSwing = 2,
  kPageWheel = 3,
  kPageDpi = 4,
  kPageFire = 5,
  kPageKeyboardKey = 6,
  kPageMedia = 7,
  kPageSystem = 8,
  kPageMacro = 9,
  kPageGunKey = 10,
  kPageCombination = 11,
};

// Function types.
enum : uint8_t {
  kTypeDefault = 0x00,
  kTypeMouseButton = 0x10,
  kTypeSwing = 0x11,
  kTypeWheel = 0x12,
  kTypeDpi = 0x13,
  kTypeFire = 0x14,
  kTypeKeyboardKey = 0x20,
  kTypeMedia = 0x30,
  kTypeSystem = 0x40,
  kTypeMacro = 0x70,
  kTypeMacroRepeat = 0x71,
  kTypeGunKey = 0x72,
  kTypeCombinationShown = 0xB0,
};

// The macro run mode item that repeats a count of times (shows the repeat edit).
inline constexpr int kRunModeRepeat = 4;

std::span<const ChoiceRow> MouseButtonRows();
std::span<const ChoiceRow> DpiRows();
std::span<const ChoiceRow> SystemRows();
std::span<const ChoiceRow> MediaRows();
std::span<const ChoiceRow> CombinationRows();

// The controls of the panel as plain state. -1 means "no item / option selected"; the
// number edits hold text, as the user typed it.
struct PanelState {
  int page = kNoPage;  // the function combo's page; kNoPage hides the function area
  int mouseButton = -1;
  int dpi = -1;
  int media = -1;
  int system = -1;
  int combination = -1;
  int gunKey = -1;
  int swingDirection = 0;  // "keyset_mouseswing_combo": 1 = the other side
  std::wstring swingCount, swingDelay, swingSpeed;
  int wheelDirection = 0;
  std::wstring wheelCount, wheelDelay, wheelSpeed;
  std::wstring fireInterval, fireCount;
  int modifier = -1;          // "key_ComBox_check_" 0..4 (none, Ctrl, Shift, Alt, Win)
  std::wstring keyNameKey;    // language key of the key shown in "keyset_keyboard_text_edit"
  uint8_t keyUsage = 0;       // its HID usage
  int macro = -1;
  int runMode = -1;           // "keyset_macro_over_combo"
  bool repeatShown = false;   // "keyset_macro_cycle_layout"
  std::wstring repeatCount;   // "keyset_macro_cycle_edit"
};

// What showing a record gives: the controls' state and the record as the panel now holds
// it (a keyboard key no name matches loses its parameters).
struct Shown {
  PanelState state;
  KeyRecord record;
};

// Shows `record` (whose default is `defaults`) with `macroCount` macros in the list.
[[nodiscard]] Shown ShowRecord(const KeyRecord& record, const KeyRecord& defaults, int macroCount);

// Builds the record from the controls: bytes 0-1 and 5 of `current` stay.
[[nodiscard]] KeyRecord BuildRecord(const PanelState& state, const KeyRecord& current, const KeyRecord& defaults,
                      int macroCount);

// Decimal text of an edit; text that is not a number counts as 0.
[[nodiscard]] int NumberOf(const std::wstring& text);

// Choosing the keyboard-key page starts empty: no key, no modifier.
void ClearKeyboardKey(PanelState& state);

// A captured key: the row of the key translation table (0..112) found by its scan code and
// extended flag, or nothing for a key the panel cannot assign.
[[nodiscard]] std::optional<int> CaptureRow(uint32_t scanCode, bool extended);
// Puts the captured key of `row` into the state: a modifier row selects its option (the
// right-hand ones the same as the left-hand ones) and empties the key; any other row keeps
// the option (0 when none) and shows the key. False for a row that is no keyboard key.
bool TakeCapturedKey(PanelState& state, int row);

}  // namespace lumvey::panels::keyset
