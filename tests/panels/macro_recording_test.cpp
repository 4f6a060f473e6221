// The macro editor's recording without a window: which events become rows, where the rows
// go and which pause each one carries.
#include <gtest/gtest.h>

#include "panels/macro_recording.h"
#include "platform/input/low_level_input.h"

namespace lumvey::panels {
namespace {

using profiles::MacroEvent;

// Set-1 scan codes for A, B and C, paired with kUsageA to kUsageC, the buttons RecordedKeyEvent
// gives them; the first key case shows 0x1E becoming 4.
constexpr uint16_t kA = 0x1E, kB = 0x30, kC = 0x2E;  // scan codes
constexpr uint8_t kUsageA = 4, kUsageB = 5, kUsageC = 6;

// Action list held in a vector. Row and Replace use at(), so a bad index throws, and Insert fails
// the test for an index outside 0..Count.
class VectorRows : public IActionRows {
 public:
  int Count() const override { return static_cast<int>(rows.size()); }
  int Selected() const override { return selected; }
  void Select(int index) override { selected = index; }
  ActionRow Row(int index) const override { return rows.at(static_cast<size_t>(index)); }
  void Insert(int index, const ActionRow& row) override {
    ASSERT_TRUE(index >= 0 && index <= Count());
    rows.insert(rows.begin() + index, row);
  }
  void Replace(int index, const ActionRow& row) override { rows.at(static_cast<size_t>(index)) = row; }

  std::vector<uint8_t> Buttons() const {
    std::vector<uint8_t> b;
    for (const auto& r : rows) b.push_back(r.event.button);
    return b;
  }
  std::vector<std::wstring> Delays() const {
    std::vector<std::wstring> d;
    for (const auto& r : rows) d.push_back(r.delayText);
    return d;
  }

  std::vector<ActionRow> rows;
  int selected = -1;
};

// Builds a keyboard row whose delay text is delay (default "7"). The event's own delay is left
// unset.
ActionRow KeyRow(uint8_t usage, bool down, std::wstring delay = L"7") {
  MacroEvent e;
  e.type = profiles::macro_event_type::kKeyboardKey;
  e.button = usage;
  e.down = down;
  return {e, std::move(delay)};
}

class Recording : public ::testing::Test {
 protected:
  // Each test has its own last-key memory (the program shares one).
  KeyRepeatFilter repeats;
  // repeats is declared before recorder so that it already exists when the recorder is built with
  // it.
  CMacroRecorder recorder{repeats};
  VectorRows rows;

  // Plain, not extended, key presses: a down at downMs and an up at upMs.
  void Tap(uint16_t scan, uint64_t downMs, uint64_t upMs) {
    recorder.OnKey(rows, true, scan, false, downMs);
    recorder.OnKey(rows, false, scan, false, upMs);
  }
};

// Type 10 is an ordinary key, 9 a modifier whose button is a single bit (0x01, 0x10, 0x40, 0x80),
// and 0 means nothing is recorded. The same scan code can map two ways depending on the extended
// bit.
TEST(RecordingKeys, ScanCodesBecomeKeysModifiersOrNothing) {
  struct Case {
    uint16_t scan;
    bool extended;
    int type;  // 0: not recorded
    int button;
  };
  const Case cases[] = {
      {0x1E, false, 10, 4},      // A
      {0x0B, false, 10, 0x27},   // 0
      {0x1C, false, 10, 0x28},   // Enter
      {0x1C, true, 10, 0x58},    // keypad Enter: the extended bit tells them apart
      {0x1D, false, 9, 0x01},    // left Ctrl
      {0x1D, true, 9, 0x10},     // right Ctrl
      {0x38, true, 9, 0x40},     // right Alt
      {0x5C, true, 9, 0x80},     // right Windows key
      {0x45, true, 10, 0x53},    // Num Lock
      {0x45, false, 10, 0x48},   // Pause
      {0x3A, false, 10, 0x39},   // Caps Lock
      {0x4B, true, 10, 0x50},    // cursor left
      {0x4B, false, 10, 0x5C},   // keypad 4
      {0x1E, true, 0, 0},        // no extended A
      {0x00, false, 0, 0},
      {0x1FF, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << c.scan << " extended " << c.extended);
    // Every case passes a press, so each recorded event must come back as down.
    const auto e = RecordedKeyEvent(c.scan, c.extended, true);
    ASSERT_EQ(e.has_value(), c.type != 0);
    if (!e) continue;
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->button, c.button);
    EXPECT_TRUE(e->down);
    // Each recorded event must also have a text key for its name.
    EXPECT_FALSE(EventNameKey(*e).empty());
  }
}

// All recorded mouse events are type 1. X button 1 gives 8 and X button 2 gives 16, other X button
// numbers are dropped, and so is the unlisted message 0x200.
TEST(RecordingMouse, MessagesBecomeButtons) {
  namespace m = mouse_message;
  struct Case {
    uint32_t message;
    int xButton;
    int button;  // 0: not recorded
    bool down;
  };
  const Case cases[] = {
      {m::kLeftDown, 0, 1, true},  {m::kLeftUp, 0, 1, false},   {m::kRightDown, 0, 2, true},
      {m::kRightUp, 0, 2, false},  {m::kMiddleDown, 0, 4, true}, {m::kMiddleUp, 0, 4, false},
      {m::kXDown, 2, 16, true},    {m::kXUp, 1, 8, false},       {m::kXDown, 3, 0, false},
      {m::kXUp, 0, 0, false},      {0x200, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " x " << c.xButton);
    const auto e = RecordedMouseEvent(c.message, c.xButton);
    ASSERT_EQ(e.has_value(), c.button != 0);
    if (!e) continue;
    EXPECT_EQ(e->type, 1);
    EXPECT_EQ(e->button, c.button);
    EXPECT_EQ(e->down, c.down);
  }
}

// Twenty downs at 30 ms intervals are key repeat and give one row. The up releases the key, so a
// later down counts as a new press.
TEST_F(Recording, HoldingAKeyRecordsOneDownAndOneUp) {
  recorder.Start(RecordMode::kAppend, TimeMode::kIgnore, 0, 0);
  for (int i = 0; i < 20; ++i) recorder.OnKey(rows, true, kA, false, 10 + i * 30);
  recorder.OnKey(rows, false, kA, false, 700);
  // A key the table does not know is dropped as well.
  recorder.OnKey(rows, true, 0x00, false, 710);
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_TRUE(rows.rows[0].event.down);
  EXPECT_FALSE(rows.rows[1].event.down);
  // Released, the key counts as new again.
  recorder.OnKey(rows, true, kA, false, 800);
  EXPECT_EQ(rows.Count(), 3);
}

// With real time and a start at 1000: A down gets 40 (1050 - 1010), A up gets 150 (1200 - 1050), B
// down gets 25 (1225 - 1200), and the last row keeps 0 until a later event. The 10 ms before the
// first event has no row to go into.
TEST_F(Recording, EachPauseIsWrittenIntoTheRowBeforeIt) {
  struct Case {
    TimeMode time;
    uint16_t constant;
    std::vector<std::wstring> delays;  // A down, A up, B down, B up
  };
  const Case cases[] = {
      {TimeMode::kRealTime, 0, {L"40", L"150", L"25", L"0"}},
      {TimeMode::kConstant, 33, {L"33", L"33", L"33", L"33"}},
      {TimeMode::kIgnore, 0, {L"0", L"0", L"0", L"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.time));
    KeyRepeatFilter filter;
    CMacroRecorder fresh(filter);
    VectorRows list;
    fresh.Start(RecordMode::kAppend, c.time, c.constant, 1000);
    fresh.OnKey(list, true, kA, false, 1010);
    fresh.OnKey(list, false, kA, false, 1050);
    fresh.OnKey(list, true, kB, false, 1200);
    fresh.OnKey(list, false, kB, false, 1225);
    EXPECT_EQ(list.Delays(), c.delays);
    // The kept event carries the same pause as the edit.
    for (const auto& r : list.rows) EXPECT_EQ(std::to_wstring(r.event.delay), r.delayText);
  }
}

// 100000 - 5 = 99995 is over 65535, so the row takes the cap; the last row still shows 0.
TEST_F(Recording, RealTimePausesAreCappedAt65535) {
  recorder.Start(RecordMode::kAppend, TimeMode::kRealTime, 0, 0);
  Tap(kA, 5, 100000);
  EXPECT_EQ(rows.Delays(), (std::vector<std::wstring>{L"65535", L"0"}));
}

// The first event of a recording writes no pause into the loaded last row, which keeps "0" rather
// than 300. A then gets 20 (320 - 300).
TEST_F(Recording, TheFirstRecordedEventLeavesALoadedRowAlone) {
  rows.rows = {KeyRow(kUsageC, true, L"500"), KeyRow(kUsageC, false, L"0")};
  recorder.Start(RecordMode::kAppend, TimeMode::kRealTime, 0, 0);
  Tap(kA, 300, 320);
  EXPECT_EQ(rows.Delays(), (std::vector<std::wstring>{L"500", L"0", L"20", L"0"}));
  // A second recording of the same editor does write the pause since its start.
  recorder.Stop();
  recorder.Start(RecordMode::kAppend, TimeMode::kRealTime, 0, 1000);
  Tap(kB, 1090, 1100);
  // The second recording started at 1000, so B down at 1090 writes 90 into A up, and B up then
  // gives B down 10.
  EXPECT_EQ(rows.Delays(), (std::vector<std::wstring>{L"500", L"0", L"20", L"90", L"10", L"0"}));
}

TEST_F(Recording, InsertModesKeepTheSequenceInOrder) {
  struct Case {
    RecordMode mode;
    std::vector<uint8_t> buttons;
    int selectedAfter;
  };
  // Five rows 11..15 with row 2 (index 1) selected; A, B, C are each pressed (downs only
  // counted here: every tap adds a down and an up).
  const Case cases[] = {
      {RecordMode::kInsertBefore, {11, kUsageA, kUsageB, kUsageC, 12, 13, 14, 15}, 4},
      {RecordMode::kInsertAfter, {11, 12, kUsageA, kUsageB, kUsageC, 13, 14, 15}, 4},
      {RecordMode::kAppend, {11, 12, 13, 14, 15, kUsageA, kUsageB, kUsageC}, 1},
  };
  // Insert before puts A, B, C at index 1, and the originally selected row 12 ends at index 4.
  // Insert after puts them at index 2 and selects the last one, C, also index 4. Append leaves the
  // selection at 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    KeyRepeatFilter filter;
    CMacroRecorder fresh(filter);
    VectorRows list;
    for (uint8_t b = 11; b <= 15; ++b) list.rows.push_back(KeyRow(b, true));
    list.selected = 1;
    fresh.Start(c.mode, TimeMode::kIgnore, 0, 0);
    // Only downs are sent, all at the same time, because order and selection are all that is
    // checked.
    for (uint16_t scan : {kA, kB, kC}) fresh.OnKey(list, true, scan, false, 1);
    EXPECT_EQ(list.Buttons(), c.buttons);
    EXPECT_EQ(list.selected, c.selectedAfter);
  }
}

// A goes in above row 12, and row 11 keeps its 9 because A is the first event. B at 130 writes 30
// into A, and B's own pause stays 0.
TEST_F(Recording, InsertBeforeWritesThePauseIntoTheRowAbove) {
  for (uint8_t b = 11; b <= 13; ++b) rows.rows.push_back(KeyRow(b, true, L"9"));
  rows.selected = 1;
  recorder.Start(RecordMode::kInsertBefore, TimeMode::kRealTime, 0, 0);
  recorder.OnKey(rows, true, kA, false, 100);  // first: row 11 keeps its 9
  recorder.OnKey(rows, true, kB, false, 130);  // A gets 30
  EXPECT_EQ(rows.Buttons(), (std::vector<uint8_t>{11, kUsageA, kUsageB, 12, 13}));
  EXPECT_EQ(rows.Delays(), (std::vector<std::wstring>{L"9", L"30", L"0", L"9", L"9"}));
}

// With row 0 selected, A goes after row 11, and B at 145 writes 45 into A. Row 11 keeps 9 because
// the first event writes nothing.
TEST_F(Recording, InsertAfterWritesThePauseIntoThePreviouslySelectedRow) {
  for (uint8_t b = 11; b <= 13; ++b) rows.rows.push_back(KeyRow(b, true, L"9"));
  rows.selected = 0;
  recorder.Start(RecordMode::kInsertAfter, TimeMode::kRealTime, 0, 0);
  recorder.OnKey(rows, true, kA, false, 100);
  recorder.OnKey(rows, true, kB, false, 145);
  EXPECT_EQ(rows.Buttons(), (std::vector<uint8_t>{11, kUsageA, kUsageB, 12, 13}));
  EXPECT_EQ(rows.Delays(), (std::vector<std::wstring>{L"9", L"45", L"0", L"9", L"9"}));
}

// Replace takes the type and button from the pressed key but keeps the row's own direction (up)
// and delay "34". Other rows are untouched.
TEST_F(Recording, ReplaceChangesOnlyTheKeyOfTheSelectedRow) {
  rows.rows = {KeyRow(kUsageC, true, L"12"), KeyRow(kUsageC, false, L"34")};
  rows.selected = 1;
  recorder.Start(RecordMode::kReplace, TimeMode::kIgnore, 0, 0);
  recorder.OnKey(rows, true, 0x1D, false, 5);  // left Ctrl: a modifier
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.rows[1].event.type, profiles::macro_event_type::kModifierKey);
  EXPECT_EQ(rows.rows[1].event.button, 1);
  EXPECT_FALSE(rows.rows[1].event.down);  // the row's own action stays
  EXPECT_EQ(rows.rows[1].delayText, L"34");
  EXPECT_EQ(rows.rows[0], KeyRow(kUsageC, true, L"12"));
}

// No row is selected (selected stays -1), so each of the three modes must drop both events of its
// tap.
TEST_F(Recording, InsertAndReplaceNeedASelectedRow) {
  rows.rows = {KeyRow(kUsageC, true)};
  for (RecordMode mode : {RecordMode::kInsertBefore, RecordMode::kInsertAfter, RecordMode::kReplace}) {
    recorder.Start(mode, TimeMode::kIgnore, 0, 0);
    Tap(kA, 1, 2);
  }
  EXPECT_EQ(rows.rows, (std::vector<ActionRow>{KeyRow(kUsageC, true)}));
}

// The fourth argument marks a click on the stop button. A left down and up there are refused and
// return false, while a right click there and a left click elsewhere are recorded, giving {2, 1}.
TEST_F(Recording, ALeftClickOnTheStopButtonIsNotRecordedButARightClickIs) {
  namespace m = mouse_message;
  recorder.Start(RecordMode::kAppend, TimeMode::kIgnore, 0, 0);
  EXPECT_FALSE(recorder.OnMouseButton(rows, m::kLeftDown, 0, true, 1));
  EXPECT_FALSE(recorder.OnMouseButton(rows, m::kLeftUp, 0, true, 2));
  EXPECT_TRUE(recorder.OnMouseButton(rows, m::kRightDown, 0, true, 3));
  EXPECT_TRUE(recorder.OnMouseButton(rows, m::kLeftDown, 0, false, 4));
  EXPECT_EQ(rows.Buttons(), (std::vector<uint8_t>{2, 1}));
}

// Starting from 3999 rows, the tap's down makes 4000 and its up is dropped. After Stop, no event
// is added at all.
TEST_F(Recording, NothingIsRecordedBeyond4000RowsOrWhenStopped) {
  rows.rows.assign(profiles::kMaxMacroEvents - 1, KeyRow(kUsageC, true));
  recorder.Start(RecordMode::kAppend, TimeMode::kIgnore, 0, 0);
  Tap(kA, 1, 2);
  EXPECT_EQ(rows.Count(), 4000);
  EXPECT_EQ(rows.rows.back().event.button, kUsageA);
  EXPECT_TRUE(rows.rows.back().event.down);
  recorder.Stop();
  rows.rows.resize(10);
  Tap(kB, 3, 4);
  EXPECT_EQ(rows.Count(), 10);
}

TEST_F(Recording, HandMadeRowsFollowTheSelectedRowWithTheConstantDelay) {
  const MacroEvent right = ManualButtonEvent(ManualMouse::kRight, true);
  // Into an empty list the row goes in as the only row, with delay "0".
  recorder.InsertManual(rows, right);  // an empty list simply takes it
  EXPECT_EQ(rows.rows, (std::vector<ActionRow>{{right, L"0"}}));
  rows.rows = {KeyRow(11, true), KeyRow(12, true), KeyRow(13, true)};
  rows.selected = -1;
  // No selection: after the first row. The constant delay is the one a recording read.
  recorder.Start(RecordMode::kAppend, TimeMode::kConstant, 250, 0);
  recorder.Stop();
  const MacroEvent left = CursorMoveEvent(CursorMove::kLeft, 40);
  // With nothing selected, the row goes after the first row, at index 1, and becomes the
  // selection. The next hand-made row therefore lands at index 2.
  recorder.InsertManual(rows, left);
  ASSERT_EQ(rows.Count(), 4);
  EXPECT_EQ(rows.rows[1].event, (MacroEvent{true, 40, 4, 250}));
  EXPECT_EQ(rows.rows[1].delayText, L"250");
  EXPECT_EQ(rows.selected, 1);
  recorder.InsertManual(rows, CursorMoveEvent(CursorMove::kDown, 9));
  EXPECT_EQ(rows.rows[2].event, (MacroEvent{false, 9, 5, 250}));
  EXPECT_EQ(rows.selected, 2);
}

// Empty text and text that is not all digits give "0", leading zeros are dropped, and anything
// above 65535 is written as "65535".
TEST(DelayEdit, TextIsBoundedTo65535) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"", L"0"}, {L"150", L"150"}, {L"007", L"7"}, {L"65535", L"65535"}, {L"65536", L"65535"},
      {L"999999", L"65535"}, {L"12a", L"0"}, {L"-5", L"0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(BoundedDelayText(in), out) << in;
}

}  // namespace
}  // namespace lumvey::panels

namespace lumvey::panels {
namespace {

// The keys a user types reach the recorder as the input layer's records: both tables must
// name the same physical key.
TEST(RecordingKeys, LinuxKeysAreRecordedAsTheKeysTheyAre) {
  // Each Linux key name goes through the input layer to a scan code and an extended flag, and then
  // through RecordedKeyEvent. The result must match the scan-code table, for example KEY_KPENTER
  // giving 0x58 like extended 0x1C.
  struct Case {
    const char* name;
    int type;
    int button;
  };
  const Case cases[] = {
      {"KEY_A", 10, 0x04},        {"KEY_0", 10, 0x27},         {"KEY_ENTER", 10, 0x28},
      {"KEY_KPENTER", 10, 0x58},  {"KEY_LEFTCTRL", 9, 0x01},   {"KEY_RIGHTCTRL", 9, 0x10},
      {"KEY_RIGHTALT", 9, 0x40},  {"KEY_LEFTMETA", 9, 0x08},   {"KEY_PAUSE", 10, 0x48},
      {"KEY_NUMLOCK", 10, 0x53},  {"KEY_SYSRQ", 10, 0x46},     {"KEY_KP4", 10, 0x5C},
      {"KEY_LEFT", 10, 0x50},     {"KEY_COMPOSE", 10, 0x65},   {"KEY_102ND", 10, 0x64},
      {"KEY_RO", 10, 0x87},       {"KEY_YEN", 10, 0x89},       {"KEY_HENKAN", 10, 0x8A},
      {"KEY_CAPSLOCK", 10, 0x39}, {"KEY_F12", 10, 0x45},       {"KEY_KPSLASH", 10, 0x54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto code = input::EvdevCodeFromName(c.name);
    ASSERT_TRUE(code.has_value());
    // The second argument is 0 here for every key, and only the record's scan code and extended
    // flag are used.
    const auto record = input::KeyboardRecordFromEvdev(*code, 0);
    ASSERT_TRUE(record.has_value());
    const auto e = RecordedKeyEvent(static_cast<uint16_t>(record->scanCode),
                                    (record->flags & input::kExtendedKeyFlag) != 0, true);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->button, c.button);
  }
}

}  // namespace
}  // namespace lumvey::panels
