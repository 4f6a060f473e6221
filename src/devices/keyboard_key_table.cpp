/*
 * Builds what the keyboard needs from a profile's key list: a slot map that links each on-screen
 * position to the slot whose factory function in the device layout equals it, the dense list of
 * library macros the mapped keys use, and the key table image with each mapped key's assignment
 * written over the layout. BuildKeySlotMap, or BuildKeyboardMaps, which also links each position
 * to an LED through the light order, must run first, since the other two visit only positions that
 * have a slot. CollectUsedMacros and BuildKeyTableImage number macros with the same first-use
 * walk, so a macro's index in the list equals the code written into the table.
 */
#include "devices/keyboard_key_table.h"

#include <algorithm>

namespace lumvey::devices {

bool IsMacroAssignment(uint8_t type) { return type == kTypeMacroRunMode || type == kTypeMacroRepeat; }

namespace {

// The positions that reach the keyboard: those with a key slot.
template <typename Visit>
void ForEachMappedKey(std::span<const KeyAssignmentRecord> keys, const KeySlotMap& keySlots, Visit visit) {
  // Only the first kUsedKeyPositions entries are visited, and a shorter key list stops earlier;
  // positions not visited keep the layout's own bytes.
  const size_t n = std::min<size_t>(keys.size(), kUsedKeyPositions);
  for (size_t i = 0; i < n; ++i) {
    if (keySlots[i] != kNoSlot) visit(keys[i], keySlots[i]);
  }
}

// Repeated uses share one index: with used = {7, 3}, macro 3 gives 1, while macro 9 is appended
// and gives 2.
int IndexOrAppend(std::vector<int>& used, int macro) {
  const auto it = std::find(used.begin(), used.end(), macro);
  if (it != used.end()) return static_cast<int>(it - used.begin());
  used.push_back(macro);
  return static_cast<int>(used.size()) - 1;
}

}  // namespace

std::vector<int> CollectUsedMacros(std::span<const KeyAssignmentRecord> keys, const KeySlotMap& keySlots,
                                   int macroCount) {
  std::vector<int> used;
  ForEachMappedKey(keys, keySlots, [&](const KeyAssignmentRecord& key, uint8_t) {
    // A number at or above macroCount is skipped here, matching BuildKeyTableImage, which writes
    // the key's default for it instead.
    if (IsMacroAssignment(key.Type) && key.Code1 < macroCount) IndexOrAppend(used, key.Code1);
  });
  return used;
}

std::vector<uint8_t> BuildKeyTableImage(std::span<const uint8_t> layout, std::span<const KeyAssignmentRecord> keys,
                                        const KeySlotMap& keySlots, int macroCount) {
  // The table starts as a copy of at most the first 512 layout bytes, so slots that no mapped key
  // touches keep their factory function.
  std::vector<uint8_t> table(layout.begin(), layout.begin() + std::min<size_t>(layout.size(), 512));
  std::vector<int> used;
  ForEachMappedKey(keys, keySlots, [&](const KeyAssignmentRecord& key, uint8_t slot) {
    uint8_t type = key.Type, code1 = key.Code1, code2 = key.Code2;
    if (IsMacroAssignment(type)) {
      if (code1 < macroCount) {
        // Keys using macros 5, 2, 5 in walk order get codes 0, 1, 0.
        code1 = static_cast<uint8_t>(IndexOrAppend(used, code1));
      } else {
        type = key.DefaultType;
        code1 = key.DefaultCode1;
        code2 = key.DefaultCode2;
      }
    }
    // Each slot takes 3 bytes (type, code1, code2); slot 4 starts at byte 12.
    const size_t at = size_t{slot} * 3;
    if (at + 3 > table.size()) return;  // a slot beyond what the keyboard announced
    table[at] = type;
    table[at + 1] = code1;
    table[at + 2] = code2;
  });
  return table;
}

KeySlotMap BuildKeySlotMap(std::span<const KeyFunction> positions, std::span<const uint8_t> layout, int slots) {
  KeySlotMap map;
  map.fill(kNoSlot);
  // The slot count is bounded first to 0..kKeyPositionCount and then to the number of whole 3-byte
  // entries in the layout, so a short layout is never read past its end.
  slots = std::clamp<int>(slots, 0, kKeyPositionCount);
  const int withLayout = std::min<int>(slots, static_cast<int>(layout.size() / 3));
  const size_t count = std::min<size_t>(positions.size(), kKeyPositionCount);
  for (size_t j = 0; j < count; ++j) {
    for (int k = 0; k < withLayout; ++k) {
      // The first matching slot wins. Positions with equal factory functions, such as the empty
      // (0x20, 0, 0) ones, can all map to the same slot.
      if (KeyFunction{layout[k * 3], layout[k * 3 + 1], layout[k * 3 + 2]} == positions[j]) {
        map[j] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
  return map;
}

std::vector<KeyAssignmentRecord> CompleteKeyList(std::vector<KeyAssignmentRecord> keys,
                                                 std::span<const KeyFunction> positions) {
  // Records already present are kept unchanged. Only indices from the old size up to
  // positions.size() are filled, and resize drops any records beyond that.
  const size_t have = std::min(keys.size(), positions.size());
  keys.resize(positions.size());
  for (size_t i = have; i < keys.size(); ++i) {
    const KeyFunction f = positions[i];
    const auto at = static_cast<uint16_t>(i);
    // The index is stored twice, and the position's factory function is stored twice, once as the
    // assignment and once as the default.
    keys[i] = {at, f.type, f.code1, f.code2, 0, at, f.type, f.code1, f.code2, 0};
  }
  return keys;
}

KeyboardMaps BuildKeyboardMaps(std::span<const uint8_t> layout, std::span<const uint8_t> lightOrder, int slots) {
  KeyboardMaps maps;
  maps.keySlots = BuildKeySlotMap(KeyPositionTable(), layout, slots);
  maps.lightMap.fill(kNoSlot);
  slots = std::clamp<int>(slots, 0, kKeyPositionCount);
  for (int j = 0; j < kKeyPositionCount; ++j) {
    const uint8_t k = maps.keySlots[j];
    // A position gets an LED only when it has a slot, that slot has a light-order byte, and the
    // byte is below the clamped slot count. With slots = 104, a byte of 120 leaves the position at
    // kNoSlot.
    if (k != kNoSlot && k < lightOrder.size() && lightOrder[k] < slots) maps.lightMap[j] = lightOrder[k];
  }
  return maps;
}

}  // namespace lumvey::devices
