#pragma once
// The on-screen keyboard: 170 key positions, of which 126 are used (6 rows of 21). Each
// position holds the factory function of the key that normally sits there; the keyboard's
// own layout table is matched against it to find which key slot and LED sits where.
#include <array>
#include <cstdint>

namespace lumvey::devices {

inline constexpr int kKeyPositionCount = 170;
inline constexpr int kUsedKeyPositions = 126;
inline constexpr int kPositionsPerRow = 21;
// No key slot / no LED for a position.
inline constexpr uint8_t kNoSlot = 255;

struct KeyFunction {
  uint8_t type = 0x20;
  uint8_t code1 = 0;
  uint8_t code2 = 0;
  bool operator==(const KeyFunction&) const = default;
};

// Assignment types a key can carry (the keyboard's key table).
inline constexpr uint8_t kTypeKeyboardKey = 0x20;
inline constexpr uint8_t kTypeConsumerKey = 0x30;
inline constexpr uint8_t kTypeSystemKey = 0x40;
inline constexpr uint8_t kTypeKeyboardFunction = 0xA0;
inline constexpr uint8_t kTypeMacroKey = 0xD0;
inline constexpr uint8_t kTypeMacroRunMode = 0x70;
inline constexpr uint8_t kTypeMacroRepeat = 0x71;
inline constexpr uint8_t kTypeGunKey = 0x72;

// Position of the FN key, whose on-screen button follows the function page.
inline constexpr int kFnKeyPosition = 110;

// The factory function per position; an empty position is (0x20, 0, 0).
const std::array<KeyFunction, kKeyPositionCount>& KeyPositionTable();

}  // namespace lumvey::devices
