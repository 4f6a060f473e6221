// The keyboard's two fixed tables must agree: every key the on-screen keyboard shows is a
// function the key assignment panel can name, and no function is listed twice.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "devices/key_function_table.h"

namespace lumvey::devices {
namespace {

TEST(KeyboardTables, EveryPositionNamesAKnownFunction) {
  const auto& positions = KeyPositionTable();
  int named = 0;
  for (int j = 0; j < kKeyPositionCount; ++j) {
    if (positions[j] == KeyFunction{}) continue;  // an empty position
    // The keyboard function 0x24 beside GM has no name of its own.
    if (positions[j] == KeyFunction{kTypeKeyboardFunction, 0x24, 0}) continue;
    const auto entry = FindKeyFunction(positions[j]);
    ASSERT_TRUE(entry.has_value()) << "position " << j;
    ++named;
  }
  // 126 positions less the four empty ones of rows 0 and 4 and the unnamed function.
  EXPECT_EQ(named, 121);
  EXPECT_EQ(FindKeyFunction(positions[kFnKeyPosition])->textKey, L"keyboard_key_FN");
  EXPECT_EQ(FindKeyFunction(positions[0])->textKey, L"keyboard_key_Esc");
}

TEST(KeyboardTables, FunctionsAreUnique) {
  std::set<std::tuple<int, int, int>> seen;
  for (const auto& e : KeyFunctionTable()) {
    EXPECT_TRUE(seen.insert({e.function.type, e.function.code1, e.function.code2}).second) << std::string(e.textKey.begin(), e.textKey.end());
  }
}

}  // namespace
}  // namespace lumvey::devices
