#pragma once
// Turning the key list of a profile into the keyboard's key table, and the list of macros
// that the table plays. The keyboard numbers its macros densely in order of first use, so
// the n-th macro of the macro image is the one the table calls macro n.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/keyboard_positions.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

using KeySlotMap = std::array<uint8_t, kKeyPositionCount>;

// Library macro numbers used by the keys, in order of first use over the positions that have
// a key slot; only macro assignments (0x70, 0x71) whose number is below macroCount count.
std::vector<int> CollectUsedMacros(std::span<const KeyAssignmentRecord> keys, const KeySlotMap& keySlots,
                                   int macroCount);

// The key table image: the factory layout (3 bytes per slot) with every mapped position's
// assignment written over its slot. Macro assignments are renumbered to their index in
// CollectUsedMacros; one whose macro no longer exists gets the key's default assignment.
// The result is layout.size() bytes (at most 512).
std::vector<uint8_t> BuildKeyTableImage(std::span<const uint8_t> layout, std::span<const KeyAssignmentRecord> keys,
                                        const KeySlotMap& keySlots, int macroCount);

bool IsMacroAssignment(uint8_t type);

// Where each key position sits on a keyboard: its key slot (the first slot whose factory
// function in the layout table equals the position's) and that slot's LED. The layout holds
// 3 bytes and the light order 1 byte per slot; an LED index at or past the slot count, or a
// table shorter than `slots`, gives no LED / no slot (the tables come from the device).
// The key slot of each position of a device's position table (keyboard or mouse): the first
// slot among the first `slots` whose factory function in the layout (3 bytes a slot) equals
// the position's; kNoSlot when none does. Positions past the table have no slot.
KeySlotMap BuildKeySlotMap(std::span<const KeyFunction> positions, std::span<const uint8_t> layout, int slots);

// A profile's key list completed to one record per position: missing positions get their
// factory function as assignment and default; a longer list is cut.
std::vector<KeyAssignmentRecord> CompleteKeyList(std::vector<KeyAssignmentRecord> keys,
                                                 std::span<const KeyFunction> positions);

struct KeyboardMaps {
  KeySlotMap keySlots;
  KeySlotMap lightMap;
};
KeyboardMaps BuildKeyboardMaps(std::span<const uint8_t> layout, std::span<const uint8_t> lightOrder, int slots);

}  // namespace lumvey::devices
