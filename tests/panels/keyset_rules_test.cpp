// The key assignment panel's rules as tables: what a record shows, the record the controls
// build, the round trip of every function through the panel's state, and key capture.
#include <gtest/gtest.h>

#include "panels/keyset_rules.h"

namespace lumvey::panels::keyset {
namespace {

constexpr KeyRecord kDefaultA{7, 0x20, 0x00, 0x04, 0x5A};  // the key's factory function: A

// Every record built here keeps 7 and 0x5A in its outer fields, so a test also sees whether those
// pass through unchanged.
KeyRecord With(uint8_t type, uint8_t p1, uint8_t p2) { return {7, type, p1, p2, 0x5A}; }

// The last argument bounds the macro index: with 2, macro 1 is shown and macro 5 is not.
TEST(KeySetRules, ShowingARecordChoosesItsPageAndControls) {
  struct Case {
    const char* what;
    KeyRecord record;
    int page;
    void (*check)(const PanelState&);
  } const cases[] = {
      {"equal to the default: page 0 whatever its type", kDefaultA, kPageDefault, [](const PanelState&) {}},
      {"middle mouse button", With(0x10, 0x04, 0), kPageMouseButton,
       [](const PanelState& s) { EXPECT_EQ(s.mouseButton, 1); }},
      {"swing 5 to the other side", With(0x11, 0x3A, 0x85), kPageSwing,
       [](const PanelState& s) {
         // p2 0x85 is direction bit 0x80 plus count 5, and p1 0x3A is delay 3 in the high nibble
         // and speed 0xA = 10 in the low nibble.
         EXPECT_EQ(s.swingCount, L"5");
         EXPECT_EQ(s.swingDirection, 1);
         EXPECT_EQ(s.swingDelay, L"3");
         EXPECT_EQ(s.swingSpeed, L"10");
       }},
      {"wheel 3 to the other side", With(0x12, 0x21, 0xFD), kPageWheel,
       [](const PanelState& s) {
         // p2 0xFD read as a signed byte is -3, so the count is 3 in direction 1, while 9 in the
         // next case is direction 0.
         EXPECT_EQ(s.wheelCount, L"3");
         EXPECT_EQ(s.wheelDirection, 1);
       }},
      {"wheel 9 forward", With(0x12, 0, 9), kPageWheel,
       [](const PanelState& s) {
         EXPECT_EQ(s.wheelCount, L"9");
         EXPECT_EQ(s.wheelDirection, 0);
       }},
      {"DPI down", With(0x13, 2, 0), kPageDpi, [](const PanelState& s) { EXPECT_EQ(s.dpi, 1); }},
      {"fire", With(0x14, 40, 3), kPageFire,
       [](const PanelState& s) {
         // The interval and count are shown as decimal text of p1 and p2.
         EXPECT_EQ(s.fireInterval, L"40");
         EXPECT_EQ(s.fireCount, L"3");
       }},
      {"Shift + Q", With(0x20, 0x02, 0x14), kPageKeyboardKey,
       [](const PanelState& s) {
         // Modifier bit 0x02 is option 2; bits 0x01, 0x04 and 0x08 are options 1, 3 and 4, and two
         // bits together, as in 0x03, match no single option.
         EXPECT_EQ(s.modifier, 2);
         EXPECT_EQ(s.keyNameKey, L"keyboard_key_Q");
       }},
      {"Shift and Ctrl: no single option", With(0x20, 0x03, 0x14), kPageKeyboardKey,
       [](const PanelState& s) { EXPECT_EQ(s.modifier, 0); }},
      {"plain F5", With(0x20, 0, 0x3E), kPageKeyboardKey,
       [](const PanelState& s) {
         EXPECT_EQ(s.modifier, 0);
         EXPECT_EQ(s.keyNameKey, L"keyboard_key_F5");
       }},
      {"right Ctrl + V is a combination", With(0x20, 0x10, 0x19), kPageCombination,
       [](const PanelState& s) { EXPECT_EQ(s.combination, 6); }},
      {"volume up", With(0x30, 0xE9, 0x00), kPageMedia, [](const PanelState& s) { EXPECT_EQ(s.media, 6); }},
      {"sleep", With(0x40, 2, 0), kPageSystem, [](const PanelState& s) { EXPECT_EQ(s.system, 1); }},
      {"macro 1 run mode 2", With(0x70, 1, 2), kPageMacro,
       [](const PanelState& s) {
         // Type 0x70 plays a macro with p2 as run mode; type 0x71 repeats it p2 times and shows
         // the repeat count.
         EXPECT_EQ(s.macro, 1);
         EXPECT_EQ(s.runMode, 2);
         EXPECT_FALSE(s.repeatShown);
       }},
      {"macro beyond the list", With(0x70, 5, 2), kPageMacro,
       [](const PanelState& s) {
         EXPECT_EQ(s.macro, -1);
         EXPECT_EQ(s.runMode, -1);
       }},
      {"macro 0 repeated 12 times", With(0x71, 0, 12), kPageMacro,
       [](const PanelState& s) {
         EXPECT_EQ(s.macro, 0);
         EXPECT_EQ(s.runMode, kRunModeRepeat);
         EXPECT_TRUE(s.repeatShown);
         EXPECT_EQ(s.repeatCount, L"12");
       }},
      {"gun key 2", With(0x72, 2, 0), kPageGunKey, [](const PanelState& s) { EXPECT_EQ(s.gunKey, 2); }},
      {"combination shown only", With(0xB0, 1, 2), kPageCombination, [](const PanelState&) {}},
      {"unknown type hides the function area", With(0x55, 1, 2), kNoPage, [](const PanelState&) {}},
      {"the Fn function has no page here", With(0xA0, 0x01, 0), kNoPage, [](const PanelState&) {}},
  };
  // Showing a record the panel understands never changes it, so each case also compares the shown
  // record with the input.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown shown = ShowRecord(c.record, kDefaultA, 2);
    EXPECT_EQ(shown.state.page, c.page);
    EXPECT_EQ(shown.record, c.record);
    c.check(shown.state);
  }
}

// A keyboard key whose usage has no name, or whose modifier byte has no option, shows empty with
// no modifier and is rewritten to a bare keyboard key of type 0x20.
TEST(KeySetRules, AKeyboardKeyNoNameMatchesIsShownEmptyAndLosesItsParameters) {
  for (const KeyRecord& r : {With(0x20, 0, 0xEE), With(0x20, 0x10, 0x05), With(0x20, 0x20, 0)}) {
    const Shown shown = ShowRecord(r, kDefaultA, 0);
    EXPECT_EQ(shown.state.page, kPageKeyboardKey);
    EXPECT_TRUE(shown.state.keyNameKey.empty());
    EXPECT_EQ(shown.state.modifier, -1);
    EXPECT_EQ(shown.record, With(0x20, 0, 0));
  }
}

// Every function the panel can express survives show → build unchanged; bytes 0-1 and 5
// are never touched.
TEST(KeySetRules, EveryFunctionRoundTripsThroughThePanelState) {
  // Building from a current record whose type and parameters are 0 proves the state shown rebuilds
  // each record by itself.
  const KeyRecord records[] = {
      With(0x10, 0x08, 0),    With(0x11, 0x3A, 0x85), With(0x11, 0xFF, 0x05), With(0x12, 0x21, 0xFD),
      With(0x12, 0x00, 0x03), With(0x13, 3, 0),       With(0x14, 255, 1),     With(0x20, 0x08, 0x28),
      With(0x20, 0x00, 0x91), With(0x20, 0x10, 0x2E), With(0x30, 0x83, 0x01), With(0x40, 4, 0),
      With(0x70, 1, 3),       With(0x71, 1, 200),     With(0x72, 4, 0),
  };
  for (const KeyRecord& r : records) {
    // The trace prints type and parameters in hex, as written in the table.
    SCOPED_TRACE(testing::Message() << std::hex << int(r.type) << " " << int(r.p1) << " " << int(r.p2));
    const Shown shown = ShowRecord(r, kDefaultA, 2);
    EXPECT_EQ(BuildRecord(shown.state, With(0, 0, 0), kDefaultA, 2), r);
  }
}

TEST(KeySetRules, BuildingFromTheControls) {
  // The record that cases with an incomplete choice leave as it is.
  const KeyRecord current = With(0x40, 1, 0);
  struct Case {
    const char* what;
    PanelState state;
    KeyRecord expected;
  };
  // Starts from a default PanelState and applies one edit, so each case names only the fields it
  // sets.
  auto state = [](auto edit) {
    PanelState s;
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"swing 5 to the other side", state([](PanelState& s) {
         // Count 5 with direction 1 gives p2 0x80 | 5 = 0x85; delay 2 and speed 17 & 0xF = 1 give
         // p1 0x21.
         s.page = kPageSwing;
         s.swingCount = L"5";
         s.swingDirection = 1;
         s.swingDelay = L"2";
         s.swingSpeed = L"17";  // masked to 4 bits
       }),
       With(0x11, 0x21, 0x85)},
      {"wheel 3 to the other side", state([](PanelState& s) {
         // Count 3 in direction 1 is stored as -3, the byte 0xFD.
         s.page = kPageWheel;
         s.wheelCount = L"3";
         s.wheelDirection = 1;
       }),
       With(0x12, 0, 0xFD)},
      {"text that is no number counts as 0", state([](PanelState& s) {
         // Neither text parses fully as a non-negative number, so both bytes become 0.
         s.page = kPageFire;
         s.fireInterval = L"12a";
         s.fireCount = L"-3";
       }),
       With(0x14, 0, 0)},
      {"Alt with no key", state([](PanelState& s) {
         // Option 3 is Alt, bit 0x04, and an empty key name makes p2 0 whatever keyUsage holds.
         s.page = kPageKeyboardKey;
         s.modifier = 3;
         s.keyUsage = 0x14;  // a stale usage: the text is empty
       }),
       With(0x20, 0x04, 0)},
      {"Win + E", state([](PanelState& s) {
         s.page = kPageKeyboardKey;
         s.modifier = 4;
         s.keyNameKey = L"keyboard_key_E";
         s.keyUsage = 0x08;
       }),
       With(0x20, 0x08, 0x08)},
      {"macro 1 played once", state([](PanelState& s) {
         // Run mode 0 is written straight into p2.
         s.page = kPageMacro;
         s.macro = 1;
         s.runMode = 0;
       }),
       With(0x70, 1, 0)},
      {"macro 1 repeated 7 times", state([](PanelState& s) {
         s.page = kPageMacro;
         s.macro = 1;
         s.runMode = kRunModeRepeat;
         s.repeatCount = L"7";
       }),
       With(0x71, 1, 7)},
      {"no macro chosen: the record stays", state([](PanelState& s) { s.page = kPageMacro; }), current},
      {"macro beyond the list: the record stays", state([](PanelState& s) {
         // With a list of 2 macros, index 2 is one past the end.
         s.page = kPageMacro;
         s.macro = 2;
       }),
       current},
      {"no media item: the record stays", state([](PanelState& s) { s.page = kPageMedia; }), current},
      {"media item beyond the table: the record stays", state([](PanelState& s) {
         // The media table has 18 rows, so 18 is one past the end.
         s.page = kPageMedia;
         s.media = 18;
       }),
       current},
      {"mute", state([](PanelState& s) {
         // Row 7 holds code 0x00E2, written as p1 0xE2 and p2 0x00.
         s.page = kPageMedia;
         s.media = 7;
       }),
       With(0x30, 0xE2, 0x00)},
      {"page 0 gives the default", state([](PanelState& s) { s.page = kPageDefault; }), kDefaultA},
      {"no page gives the default", PanelState{}, kDefaultA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildRecord(c.state, current, kDefaultA, 2), c.expected);
  }
}

TEST(KeySetRules, TheChoiceTablesHaveTheirRows) {
  EXPECT_EQ(MouseButtonRows().size(), 5u);
  EXPECT_EQ(DpiRows().size(), 3u);
  EXPECT_EQ(SystemRows().size(), 3u);
  EXPECT_EQ(MediaRows().size(), 18u);
  EXPECT_EQ(CombinationRows().size(), 11u);
  // The first and last media rows give codes 0x0183 and 0x018A when p1 is the low byte and p2 the
  // high byte.
  EXPECT_EQ(MediaRows()[0].p1 | (MediaRows()[0].p2 << 8), 0x0183);
  EXPECT_EQ(MediaRows()[17].p1 | (MediaRows()[17].p2 << 8), 0x018A);
}

// Each case starts from a state holding Z, so a captured modifier clears the key name and usage,
// and the extended flag tells apart keys sharing a scan code.
TEST(KeySetRules, CapturedKeysFillTheKeyboardKeyPage) {
  struct Case {
    const char* what;
    uint32_t scan;
    bool extended;
    int startOption;
    int option;
    const wchar_t* name;
    uint8_t usage;
  } const cases[] = {
      {"left Ctrl", 0x1D, false, -1, 1, L"", 0},
      {"right Ctrl selects Ctrl too", 0x1D, true, -1, 1, L"", 0},
      {"right Shift selects Shift like left Shift", 0x36, false, 0, 2, L"", 0},
      {"left Shift", 0x2A, false, 0, 2, L"", 0},
      {"right Alt", 0x38, true, 0, 3, L"", 0},
      {"right Win", 0x5C, true, 0, 4, L"", 0},
      {"Q keeps the chosen option", 0x10, false, 2, 2, L"keyboard_key_Q", 0x14},
      {"Q with no option chosen: option 0", 0x10, false, -1, 0, L"keyboard_key_Q", 0x14},
      {"keypad Enter", 0x1C, true, 0, 0, L"keyboard_key_Num Enter", 0x58},
      {"main Enter", 0x1C, false, 0, 0, L"keyboard_key_Enter", 0x28},
      {"Num Lock", 0x45, true, 0, 0, L"keyboard_key_Num Lock", 0x53},
      {"Pause", 0x45, false, 0, 0, L"keyboard_key_Pause", 0x48},
      {"ISO key left of Z", 0x56, false, 0, 0, L"keyboard_key_K45", 0x64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A scan code maps to a row of the capture table, which TakeCapturedKey then applies to the
    // state.
    const auto row = CaptureRow(c.scan, c.extended);
    ASSERT_TRUE(row.has_value());
    PanelState s;
    s.page = kPageKeyboardKey;
    s.modifier = c.startOption;
    s.keyNameKey = L"keyboard_key_Z";
    s.keyUsage = 0x1D;
    ASSERT_TRUE(TakeCapturedKey(s, *row));
    EXPECT_EQ(s.modifier, c.option);
    EXPECT_EQ(s.keyNameKey, c.name);
    EXPECT_EQ(s.keyUsage, c.usage);
  }
  EXPECT_FALSE(CaptureRow(0x20, true));  // volume mute: not a key the panel assigns
  // Scan code 0 has no row.
  EXPECT_FALSE(CaptureRow(0x00, false));
  PanelState s;
  // Row numbers outside the capture table, high or negative, are refused.
  EXPECT_FALSE(TakeCapturedKey(s, 113));
  EXPECT_FALSE(TakeCapturedKey(s, -1));
}

}  // namespace
}  // namespace lumvey::panels::keyset
