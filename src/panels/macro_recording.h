#pragma once
// The macro editor's recording, without a window: how keys and mouse buttons that the
// device hook reports become rows of the action list, where the rows go (appended, inserted
// before or after the selected row, or replacing its key), which pause each row carries,
// and the hand-made rows (mouse buttons and cursor moves). The editor panel shows the rows
// through IActionRows; tests keep them in a vector.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/macro_event.h"

namespace lumvey::panels {

// One row of the action list: the event kept with the row and the text of its delay edit
// (the delay that will be saved).
struct ActionRow {
  profiles::MacroEvent event;
  std::wstring delayText;
  bool operator==(const ActionRow&) const = default;
};

// The action list as the recorder edits it.
class IActionRows {
 public:
  virtual ~IActionRows() = default;
  virtual int Count() const = 0;
  virtual int Selected() const = 0;  // -1 when no row is selected
  virtual void Select(int index) = 0;
  virtual ActionRow Row(int index) const = 0;
  virtual void Insert(int index, const ActionRow& row) = 0;  // index == Count() appends
  virtual void Replace(int index, const ActionRow& row) = 0;
};

// Hook modes that record into the editor (the key assignment's single-key mode is 1).
enum class RecordMode : int { kAppend = 4, kInsertBefore = 8, kInsertAfter = 16, kReplace = 32 };
// How pauses are taken: as they happened, the constant delay, or none.
enum class TimeMode : int { kRealTime = 1, kConstant = 2, kIgnore = 3 };

// Mouse window messages the hook reports.
namespace mouse_message {
inline constexpr uint32_t kLeftDown = 0x201, kLeftUp = 0x202;
inline constexpr uint32_t kRightDown = 0x204, kRightUp = 0x205;
inline constexpr uint32_t kMiddleDown = 0x207, kMiddleUp = 0x208;
inline constexpr uint32_t kXDown = 0x20B, kXUp = 0x20C;
}  // namespace mouse_message

// The keys a macro can hold (modifiers and the ordinary keys, in the key table's order),
// found by their keyboard scan code and extended bit. Nothing for any other key.
std::optional<profiles::MacroEvent> RecordedKeyEvent(uint16_t scanCode, bool extended, bool down);
// A mouse button message as an event; nothing for an X button other than 1 (back) and 2
// (forward) or a message that is no button.
std::optional<profiles::MacroEvent> RecordedMouseEvent(uint32_t message, int xButton);

// The language key of a row's name ("keyboard_key_A", "mouse_key_left", ...); empty for an
// event without a name (types 2 and 3).
std::wstring EventNameKey(const profiles::MacroEvent& event);

// Holding a key makes the keyboard repeat its "down"; only the first is recorded. The last
// "down" is remembered for the whole program (every editor shares it), so a key pressed in
// one editor and released in another is still seen as one press.
class KeyRepeatFilter {
 public:
  // False for a repeated "down" of the key last pressed.
  bool Accept(bool down, uint16_t scanCode, bool extended);

 private:
  std::optional<uint32_t> m_lastDown;
};
KeyRepeatFilter& SharedKeyRepeatFilter();

// Hand-made mouse rows of the action menu and the cursor-move buttons.
enum class ManualMouse { kLeft, kRight, kMiddle, kForward, kBack };
profiles::MacroEvent ManualButtonEvent(ManualMouse button, bool down);
enum class CursorMove { kLeft, kRight, kUp, kDown };
profiles::MacroEvent CursorMoveEvent(CursorMove direction, uint8_t distance);

// The delay edit's limits.
inline constexpr int kDelayEditMaxChars = 6;
// Text of a delay edit bounded to 0..65535 (digits only; anything else reads as 0).
std::wstring BoundedDelayText(std::wstring_view text);

class CMacroRecorder {
 public:
  explicit CMacroRecorder(KeyRepeatFilter& repeats = SharedKeyRepeatFilter()) : m_repeats(repeats) {}

  // Starts recording at `nowMs` (a millisecond clock). `constantDelay` is the constant
  // delay edit's value, read only in TimeMode::kConstant. Rows already in the list stay.
  void Start(RecordMode mode, TimeMode time, uint16_t constantDelay, uint64_t nowMs);
  void Stop() { m_recording = false; }
  bool Recording() const { return m_recording; }
  RecordMode Mode() const { return m_mode; }
  TimeMode Time() const { return m_time; }
  // The delay hand-made rows get: the last constant delay a recording read (0 before).
  uint16_t ConstantDelay() const { return m_constantDelay; }

  // A key the hook reported; true when the list changed.
  bool OnKey(IActionRows& rows, bool down, uint16_t scanCode, bool extended, uint64_t nowMs);
  // A mouse button the hook reported. `onStopButton`: the point lies on the stop button,
  // where a left click ends the recording and is not part of the macro.
  bool OnMouseButton(IActionRows& rows, uint32_t message, int xButton, bool onStopButton, uint64_t nowMs);

  // Puts a hand-made row after the selected one (after the first when none is selected) and
  // selects it; it carries the constant delay.
  void InsertManual(IActionRows& rows, const profiles::MacroEvent& event) const;

 private:
  bool Record(IActionRows& rows, profiles::MacroEvent event, uint64_t nowMs);
  uint16_t TakeDelay(uint64_t nowMs);
  std::wstring NewRowDelayText() const;

  KeyRepeatFilter& m_repeats;
  bool m_recording = false;
  RecordMode m_mode = RecordMode::kAppend;
  TimeMode m_time = TimeMode::kRealTime;
  uint16_t m_constantDelay = 0;
  uint64_t m_lastEventMs = 0;
  // Set by the first recorded row and never cleared: before it, no pause is written into
  // a row that was loaded from the file.
  bool m_recordedAny = false;
};

// The rows of a loaded macro file.
std::vector<ActionRow> RowsFromEvents(const std::vector<profiles::MacroEvent>& events);

}  // namespace lumvey::panels
