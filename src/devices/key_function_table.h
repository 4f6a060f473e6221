#pragma once
// Every function a key can be given (142 entries): its Windows virtual-key code (how a key
// capture names a key), the assignment triple the keyboard stores, and the language key of
// its name. The key assignment panel turns captured keys into assignments with it, and the
// keyboard page names each key button after its position's factory function.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "devices/keyboard_positions.h"

namespace lumvey::devices {

struct KeyFunctionEntry {
  uint16_t virtualKey;
  KeyFunction function;
  std::wstring_view textKey;
};

inline constexpr size_t kKeyFunctionCount = 142;

const std::array<KeyFunctionEntry, kKeyFunctionCount>& KeyFunctionTable();

// The entry whose triple is `function`; nothing for a function no entry has (macros, gun keys).
std::optional<KeyFunctionEntry> FindKeyFunction(const KeyFunction& function);

}  // namespace lumvey::devices
