#pragma once
// The records a low-level keyboard or mouse hook hands to the window it reports to, and
// the one table that turns a Linux key code (linux/input-event-codes.h) into the keyboard
// record: virtual key, set-1 scan code and extended flag. Key capture and macro recording
// look keys up by scan code and extended flag, so the physical key is what counts: a French
// or German layout captures the same record for the same key as a US one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumvey::input {

// The low-level keyboard record: the second 32-bit field is the scan code, bit 0 of
// `flags` marks an extended key (the E0 prefix of scan code set 1).
struct KeyboardHookRecord {
  uint32_t vkCode = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;
  uint32_t time = 0;  // milliseconds, wrapping
  uintptr_t extraInfo = 0;
};
inline constexpr uint32_t kExtendedKeyFlag = 0x01;
static_assert(offsetof(KeyboardHookRecord, scanCode) == 4);
static_assert(offsetof(KeyboardHookRecord, flags) == 8);

// The mouse record of the mouse hook: the first 8 bytes are the screen point and the
// 32-bit word at byte offset 20 is the mouse data (the X button number, 1 or 2, in its high
// 16 bits). Readers of this record find the X button at offset 20 whatever the pointer
// size, so the words between the point and the mouse data are kept as reserved space.
// Fill it with designated initialisers ({.x = .., .y = .., .mouseData = ..}); the
// declaration order of the named fields is x, y, mouseData, flags, time, extraInfo.
struct MouseHookRecord {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t reserved[3] = {};
  uint32_t mouseData = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uintptr_t extraInfo = 0;
};
static_assert(offsetof(MouseHookRecord, y) == 4);
static_assert(offsetof(MouseHookRecord, mouseData) == 20);

// The keyboard record of a Linux key code; nothing for a code the table does not know.
std::optional<KeyboardHookRecord> KeyboardRecordFromEvdev(int evdevCode, uint32_t timeMs);

// The Linux key code of a "KEY_*" name of linux/input-event-codes.h that the table knows.
std::optional<int> EvdevCodeFromName(std::string_view name);

// Virtual keys of the keys that still reach the window while a keyboard hook is set.
inline constexpr uint32_t kVkCapsLock = 0x14;
inline constexpr uint32_t kVkNumLock = 0x90;
inline constexpr uint32_t kVkScrollLock = 0x91;
constexpr bool IsLockKey(uint32_t vk) { return vk == kVkCapsLock || vk == kVkNumLock || vk == kVkScrollLock; }

}  // namespace lumvey::input
