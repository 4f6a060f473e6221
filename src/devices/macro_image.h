#pragma once
// The macro image the keyboard keeps in its macro memory:
//   0  0x55AA (little-endian)      2  total length        4  macro count N
//   6  10 reserved bytes (zero)    16 N offsets of the macro blocks from the image start
//   then per macro: event count, 2 reserved bytes, 4 bytes per event (delay, type|down, button)
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "profiles/macro_event.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

inline constexpr uint16_t kMacroImageMagic = 0x55AA;
inline constexpr size_t kMacroImageHeader = 16;
inline constexpr size_t kMacroMemoryUnit = 128;

// 16 + 2N + sum(4 + 4 x events).
size_t MacroImageLength(std::span<const std::vector<MacroEvent>> macros);

// The image of the macros in the order given; nothing when it would not fit the 16-bit length
// and count fields.
std::optional<std::vector<uint8_t>> BuildMacroImage(std::span<const std::vector<MacroEvent>> macros);

// The events of each used library macro (numbers index the library "macro.config" of the
// folder), read from "<Guid>.mac"; a missing file gives a macro without events.
std::vector<std::vector<MacroEvent>> LoadUsedMacros(const std::wstring& dataFolder, std::span<const int> used);

// How many macros the library of a data folder ("macro.config") holds.
int MacroLibrarySize(const std::wstring& dataFolder);

// The macro image the keys' macros make, for a device with `capacity` bytes of macro memory.
struct PreparedMacros {
  bool nothingToSend = true;  // no macro used, or no usable library
  size_t length = 0;          // the image's length
  size_t capacity = 0;
  // Built only when it fits; nothing also when it cannot be built (too many events).
  std::optional<std::vector<uint8_t>> image;
  bool Fits() const { return length <= capacity; }
};
PreparedMacros PrepareMacros(const std::wstring& dataFolder, std::span<const int> used, size_t capacity);

// How many events do not fit: the number the user is told when the image is too large.
int EventsTooMany(size_t imageLength, size_t capacity);

}  // namespace lumvey::devices
