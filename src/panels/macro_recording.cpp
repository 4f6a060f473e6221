/*
 * Turns the device hook's key and mouse reports into macro events and places them in the editor's
 * action rows through IActionRows. RecordedKeyEvent finds a scan code's position in its table and
 * reads the key function table at that same position; RecordedMouseEvent maps button messages to
 * button bits. CMacroRecorder drops key repeats with its KeyRepeatFilter, takes the pause from
 * TakeDelay, inserts the row where its mode says, and writes that pause onto the row before it.
 * Start must run first, because OnKey and OnMouseButton do nothing while not recording. Further
 * helpers build manual mouse and cursor-move rows and turn stored events back into rows.
 */
#include "panels/macro_recording.h"

#include <algorithm>
#include <array>

#include "devices/key_function_table.h"

namespace lumvey::panels {

using profiles::MacroEvent;
namespace type = profiles::macro_event_type;

namespace {

// A key matches only when both the scan code and the extended bit are equal, so a code with and
// without the bit can name two different keys.
struct ScanCode {
  uint16_t code;
  bool extended;
};

// The keyboard scan codes (set 1, as the hook record carries them) of the first 113 entries
// of the key function table, in its order: the eight modifiers, then the ordinary keys.
constexpr size_t kRecordingKeyCount = 113;
// Each position here is the same position in the key function table, so reordering either one
// changes which function every key records.
constexpr std::array<ScanCode, kRecordingKeyCount> kRecordingKeys = {{
    {0x1D, false}, {0x2A, false}, {0x38, false}, {0x5B, true},   // LCtrl LShift LAlt LWin
    {0x1D, true},  {0x36, false}, {0x38, true},  {0x5C, true},   // RCtrl RShift RAlt RWin
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false},  // A B C D
    {0x12, false}, {0x21, false}, {0x22, false}, {0x23, false},  // E F G H
    {0x17, false}, {0x24, false}, {0x25, false}, {0x26, false},  // I J K L
    {0x32, false}, {0x31, false}, {0x18, false}, {0x19, false},  // M N O P
    {0x10, false}, {0x13, false}, {0x1F, false}, {0x14, false},  // Q R S T
    {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false},  // U V W X
    {0x15, false}, {0x2C, false},                                // Y Z
    {0x02, false}, {0x03, false}, {0x04, false}, {0x05, false}, {0x06, false},  // 1..5
    {0x07, false}, {0x08, false}, {0x09, false}, {0x0A, false}, {0x0B, false},  // 6..9 0
    {0x1C, false}, {0x01, false}, {0x0E, false}, {0x0F, false}, {0x39, false},  // Enter Esc BS Tab Space
    {0x0C, false}, {0x0D, false}, {0x1A, false}, {0x1B, false}, {0x2B, false},  // - = [ ] backslash
    {0x27, false}, {0x28, false}, {0x29, false}, {0x33, false}, {0x34, false},  // ; ' ` , .
    {0x35, false}, {0x3A, false},                                               // / Caps Lock
    {0x3B, false}, {0x3C, false}, {0x3D, false}, {0x3E, false}, {0x3F, false}, {0x40, false},  // F1..F6
    {0x41, false}, {0x42, false}, {0x43, false}, {0x44, false}, {0x57, false}, {0x58, false},  // F7..F12
    {0x37, true},  {0x46, false}, {0x45, false},                 // Print Screen, Scroll Lock, Pause
    {0x52, true},  {0x47, true},  {0x49, true},                  // Insert Home Page Up
    {0x53, true},  {0x4F, true},  {0x51, true},                  // Delete End Page Down
    {0x4D, true},  {0x4B, true},  {0x50, true},  {0x48, true},   // Right Left Down Up
    {0x45, true},  {0x35, true},  {0x37, false}, {0x4A, false},  // Num Lock, Num / * -
    {0x4E, false}, {0x1C, true},                                 // Num + Enter
    {0x4F, false}, {0x50, false}, {0x51, false}, {0x4B, false}, {0x4C, false},  // Num 1..5
    {0x4D, false}, {0x47, false}, {0x48, false}, {0x49, false}, {0x52, false},  // Num 6..9 0
    {0x53, false}, {0x5D, true},                                 // Num . , Application
    {0x56, false}, {0x73, false}, {0x7D, false}, {0x7E, false},  // K45 K56 K14 K107
    {0x7B, false}, {0x79, false}, {0x70, false}, {0x72, false},  // K131 K132 K133 K150
    {0x71, false},                                               // K151 (K42 shares backslash's code)
}};

// Entries below this index are modifiers and take code1 of their function; the rest take code2.
constexpr size_t kModifierCount = 8;

// Accepts digits only: empty text gives 0, and any other character, a sign included, gives 0 for
// the whole text. The value is clamped at every step, so a long digit string cannot overflow. For
// example "123" gives 123 and "12a" gives 0.
uint16_t DelayOf(std::wstring_view text) {
  uint32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return 0;
    value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - L'0'), profiles::kMaxMacroDelay);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

// Searches the table linearly and takes the first match. A scan code that is not in the table
// gives nothing, so that key is not recorded.
std::optional<MacroEvent> RecordedKeyEvent(uint16_t scanCode, bool extended, bool down) {
  const auto& functions = devices::KeyFunctionTable();
  for (size_t i = 0; i < kRecordingKeyCount; ++i) {
    if (kRecordingKeys[i].code != scanCode || kRecordingKeys[i].extended != extended) continue;
    const auto& f = functions[i].function;
    MacroEvent e;
    e.down = down;
    if (i < kModifierCount) {
      e.type = type::kModifierKey;
      e.button = f.code1;
    } else {
      e.type = type::kKeyboardKey;
      e.button = f.code2;
    }
    return e;
  }
  return std::nullopt;
}

// Buttons are stored as bit values: left 1, right 2, middle 4, back 8, forward 16. The down flag
// comes from the message alone, and an X message with an X-button number other than 1 or 2 gives
// nothing.
std::optional<MacroEvent> RecordedMouseEvent(uint32_t message, int xButton) {
  namespace m = mouse_message;
  MacroEvent e;
  e.type = type::kMouseButton;
  e.down = message == m::kLeftDown || message == m::kRightDown || message == m::kMiddleDown || message == m::kXDown;
  switch (message) {
    case m::kLeftDown: case m::kLeftUp: e.button = 1; break;
    case m::kRightDown: case m::kRightUp: e.button = 2; break;
    case m::kMiddleDown: case m::kMiddleUp: e.button = 4; break;
    case m::kXDown: case m::kXUp:
      if (xButton == 2) e.button = 16;       // forward
      else if (xButton == 1) e.button = 8;   // back
      else return std::nullopt;
      break;
    default: return std::nullopt;
  }
  return e;
}

// Reverses the two lookups above and returns a text key. It returns an empty string when nothing
// matches. For move events the down flag means left or up, as CursorMoveEvent sets it.
std::wstring EventNameKey(const MacroEvent& event) {
  const auto& functions = devices::KeyFunctionTable();
  switch (event.type) {
    case type::kKeyboardKey:
      for (size_t i = kModifierCount; i < kRecordingKeyCount; ++i) {
        if (functions[i].function.code2 == event.button) return std::wstring(functions[i].textKey);
      }
      return {};
    case type::kModifierKey:
      for (size_t i = 0; i < kModifierCount; ++i) {
        if (functions[i].function.code1 == event.button) return std::wstring(functions[i].textKey);
      }
      return {};
    case type::kMouseButton:
      switch (event.button) {
        case 1: return L"mouse_key_left";
        case 2: return L"mouse_key_right";
        case 4: return L"mouse_key_middle";
        case 8: return L"mouse_key_back";
        case 16: return L"mouse_key_forward";
        default: return {};
      }
    case type::kHorizontalMove: return event.down ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text";
    case type::kVerticalMove: return event.down ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text";
    default: return {};
  }
}

// Only the last key pressed is remembered, as its scan code shifted left once plus the extended
// bit, so extended 0x1D packs to 0x3B. A repeated press of that key is dropped until it is
// released. Releases always pass, and pressing another key replaces what is remembered.
bool KeyRepeatFilter::Accept(bool down, uint16_t scanCode, bool extended) {
  const uint32_t key = (uint32_t{scanCode} << 1) | (extended ? 1u : 0u);
  if (down) {
    if (m_lastDown == key) return false;
    m_lastDown = key;
  } else if (m_lastDown == key) {
    m_lastDown.reset();
  }
  return true;
}

// Returns the same static filter on every call.
KeyRepeatFilter& SharedKeyRepeatFilter() {
  static KeyRepeatFilter filter;  // the window thread is the only user
  return filter;
}

// The enum's value indexes kButtons, so the enum order must stay left, right, middle, forward,
// back. Forward maps to 16 and back to 8, matching RecordedMouseEvent.
MacroEvent ManualButtonEvent(ManualMouse button, bool down) {
  static constexpr uint8_t kButtons[] = {1, 2, 4, 16, 8};  // left right middle forward back
  MacroEvent e;
  e.type = type::kMouseButton;
  e.button = kButtons[static_cast<int>(button)];
  e.down = down;
  return e;
}

// The distance is kept in the button field.
MacroEvent CursorMoveEvent(CursorMove direction, uint8_t distance) {
  MacroEvent e;
  e.type = (direction == CursorMove::kLeft || direction == CursorMove::kRight) ? type::kHorizontalMove
                                                                                : type::kVerticalMove;
  // Left and up are the "down" of their axis.
  e.down = direction == CursorMove::kLeft || direction == CursorMove::kUp;
  e.button = distance;
  return e;
}

// For example "0042" gives "42", and "4x" gives "0".
std::wstring BoundedDelayText(std::wstring_view text) { return std::to_wstring(DelayOf(text)); }

// Setting m_lastEventMs here measures the first real-time pause from the start of recording.
// Outside constant mode the stored constant delay is left unchanged.
void CMacroRecorder::Start(RecordMode mode, TimeMode time, uint16_t constantDelay, uint64_t nowMs) {
  m_mode = mode;
  m_time = time;
  m_lastEventMs = nowMs;
  if (time == TimeMode::kConstant) m_constantDelay = constantDelay;
  m_recording = true;
}

// The repeat filter runs before the table lookup, so even unmapped keys update what it remembers.
bool CMacroRecorder::OnKey(IActionRows& rows, bool down, uint16_t scanCode, bool extended, uint64_t nowMs) {
  if (!m_recording) return false;
  if (!m_repeats.Accept(down, scanCode, extended)) return false;
  const auto event = RecordedKeyEvent(scanCode, extended, down);
  if (!event) return false;
  return Record(rows, *event, nowMs);
}

// A left click on the stop button is not recorded, so the click that ends recording does not
// become an event.
bool CMacroRecorder::OnMouseButton(IActionRows& rows, uint32_t message, int xButton, bool onStopButton,
                                   uint64_t nowMs) {
  if (!m_recording) return false;
  const bool left = message == mouse_message::kLeftDown || message == mouse_message::kLeftUp;
  if (left && onStopButton) return false;
  const auto event = RecordedMouseEvent(message, xButton);
  if (!event) return false;
  return Record(rows, *event, nowMs);
}

// In real time the clock advances with each event: if the last event was at 1000 and now is 1350,
// the pause is 350, clamped to kMaxMacroDelay. The constant and ignore modes leave the clock
// alone.
uint16_t CMacroRecorder::TakeDelay(uint64_t nowMs) {
  switch (m_time) {
    case TimeMode::kRealTime: {
      // A clock that went back counts as no pause.
      const uint64_t pause = nowMs > m_lastEventMs ? nowMs - m_lastEventMs : 0;
      m_lastEventMs = nowMs;
      return static_cast<uint16_t>(std::min<uint64_t>(pause, profiles::kMaxMacroDelay));
    }
    case TimeMode::kConstant: return m_constantDelay;
    case TimeMode::kIgnore: return 0;
  }
  return 0;
}

// A new row shows the constant delay text in constant mode and "0" otherwise; its real pause is
// written only when the next event arrives.
std::wstring CMacroRecorder::NewRowDelayText() const {
  return m_time == TimeMode::kConstant ? std::to_wstring(m_constantDelay) : L"0";
}

// Replace mode changes only the selected row's type and button, keeping its delay and down flag,
// and takes no pause. Append works without a selection, the insert modes need a valid one, and a
// full list refuses the event before TakeDelay runs, so a refused event does not move the clock.
bool CMacroRecorder::Record(IActionRows& rows, MacroEvent event, uint64_t nowMs) {
  const int selected = rows.Selected();
  if (m_mode == RecordMode::kReplace) {
    if (selected < 0 || selected >= rows.Count()) return false;
    ActionRow row = rows.Row(selected);
    row.event.type = event.type;
    row.event.button = event.button;
    rows.Replace(selected, row);
    return true;
  }
  if (m_mode != RecordMode::kAppend && (selected < 0 || selected >= rows.Count())) return false;
  if (rows.Count() >= static_cast<int>(profiles::kMaxMacroEvents)) return false;

  const uint16_t delay = TakeDelay(nowMs);
  // With 3 rows, append gives at 3 and pauseRow 2. With row 2 selected, insert before gives at 2
  // and pauseRow 1, and insert after gives at 3 and pauseRow 2.
  int at = rows.Count();      // where the new row goes
  int pauseRow = at - 1;      // the row whose pause ends with this event
  if (m_mode == RecordMode::kInsertBefore) {
    at = selected;
    pauseRow = selected - 1;
  } else if (m_mode == RecordMode::kInsertAfter) {
    at = selected + 1;
    pauseRow = selected;
  }
  // The first row of an empty list always starts at "0".
  ActionRow row{event, rows.Count() == 0 ? L"0" : NewRowDelayText()};
  row.event.delay = DelayOf(row.delayText);
  rows.Insert(at, row);
  // Before inserting, the selected row shifts down with the new row above it (it stays
  // selected); inserting after selects the new row, so a sequence keeps its order.
  if (m_mode == RecordMode::kInsertBefore) rows.Select(selected + 1);
  if (m_mode == RecordMode::kInsertAfter) rows.Select(at);

  // The pause belongs to the row just before the new one. The first recorded event writes no
  // pause, and inserting before row 0 gives pauseRow -1, so no row is changed.
  if (m_recordedAny && pauseRow >= 0 && pauseRow < rows.Count() && pauseRow != at) {
    ActionRow previous = rows.Row(pauseRow);
    previous.delayText = std::to_wstring(delay);
    previous.event.delay = delay;
    rows.Replace(pauseRow, previous);
  }
  m_recordedAny = true;
  return true;
}

// The row goes after the selected row, after row 0 when nothing valid is selected, or at 0 in an
// empty list. It carries the constant delay and is then selected, so repeated inserts follow one
// another. For example, with 4 rows and none selected the row goes to position 1.
void CMacroRecorder::InsertManual(IActionRows& rows, const MacroEvent& event) const {
  ActionRow row{event, std::to_wstring(m_constantDelay)};
  row.event.delay = m_constantDelay;
  const int count = rows.Count();
  const int selected = rows.Selected();
  const int after = (selected >= 0 && selected < count) ? selected : 0;
  const int at = count == 0 ? 0 : after + 1;
  rows.Insert(at, row);
  rows.Select(at);
}

// Each row's delay text is the stored delay, so text and event agree when a saved macro is loaded.
std::vector<ActionRow> RowsFromEvents(const std::vector<MacroEvent>& events) {
  std::vector<ActionRow> rows;
  rows.reserve(events.size());
  for (const MacroEvent& e : events) rows.push_back({e, std::to_wstring(e.delay)});
  return rows;
}

}  // namespace lumvey::panels
