// The Linux key code table of the low-level keyboard record: the physical key gives the
// virtual key, scan code and extended flag a PC keyboard reports, and names resolve to codes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input/low_level_input.h"

namespace lumvey::input {
namespace {

TEST(LowLevelInput, LinuxKeyCodesGiveThePcKeyboardRecord) {
  struct Case {
    int code;
    uint32_t vk, scan, flags;
  } const cases[] = {
      {16, 0x51, 0x10, 0},     // Q (A on a French layout: same key, same record)
      {30, 0x41, 0x1E, 0},     // A
      {21, 0x59, 0x15, 0},     // Y (Z on a German layout)
      {29, 0xA2, 0x1D, 0},     // left Ctrl
      {97, 0xA3, 0x1D, 1},     // right Ctrl: same scan code, extended
      {54, 0xA1, 0x36, 0},     // right Shift is not extended
      {125, 0x5B, 0x5B, 1},    // left Win
      {96, 0x0D, 0x1C, 1},     // keypad Enter
      {28, 0x0D, 0x1C, 0},     // main Enter
      {69, 0x90, 0x45, 1},     // Num Lock
      {119, 0x13, 0x45, 0},    // Pause
      {58, 0x14, 0x3A, 0},     // Caps Lock
      {70, 0x91, 0x46, 0},     // Scroll Lock
      {86, 0xE2, 0x56, 0},     // the key left of Z on ISO boards
      {111, 0x2E, 0x53, 1},    // Delete
      {83, 0x6E, 0x53, 0},     // keypad decimal: same scan, not extended
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto r = KeyboardRecordFromEvdev(c.code, 1234);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->vkCode, c.vk);
    EXPECT_EQ(r->scanCode, c.scan);
    EXPECT_EQ(r->flags, c.flags);
    EXPECT_EQ(r->time, 1234u);
  }
  for (int unknown : {0, -1, 84, 240, 0x2FF, 100000}) EXPECT_FALSE(KeyboardRecordFromEvdev(unknown, 0)) << unknown;
}

TEST(LowLevelInput, NamesOfTheLinuxHeaderResolve) {
  EXPECT_EQ(EvdevCodeFromName("KEY_Q"), 16);
  EXPECT_EQ(EvdevCodeFromName("KEY_RIGHTSHIFT"), 54);
  EXPECT_EQ(EvdevCodeFromName("KEY_KPENTER"), 96);
  EXPECT_EQ(EvdevCodeFromName("KEY_102ND"), 86);
  EXPECT_FALSE(EvdevCodeFromName("KEY_q"));
  EXPECT_FALSE(EvdevCodeFromName("Q"));
  EXPECT_FALSE(EvdevCodeFromName(""));
}

TEST(LowLevelInput, TheMouseRecordCarriesItsMouseDataAtByteTwenty) {
  MouseHookRecord r{.x = -5, .y = 7, .mouseData = 2u << 16, .flags = 0, .time = 9, .extraInfo = 0};
  uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const char*>(&r) + 20, sizeof word);
  EXPECT_EQ(word >> 16, 2u);
  int32_t x = 0;
  std::memcpy(&x, &r, sizeof x);
  EXPECT_EQ(x, -5);
}

}  // namespace
}  // namespace lumvey::input
