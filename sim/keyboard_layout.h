#pragma once
// The keyboard's physical layout: the 6 x 21 grid of key positions with the factory function
// (type, code 1, code 2) of the key that sits there, which keys this keyboard model really
// has, and in which order its firmware numbers them (key slots) and chains their LEDs.
#include <array>
#include <cstdint>
#include <vector>

namespace lumvey::sim {

struct KeyTriple {
  uint8_t type = 0x20, code1 = 0, code2 = 0;
  bool operator==(const KeyTriple&) const = default;
};

inline constexpr int kGridRows = 6;
inline constexpr int kGridColumns = 21;
inline constexpr int kGridPositions = kGridRows * kGridColumns;  // 126

struct KeyPosition {
  KeyTriple triple;  // (0x20, 0, 0) for an empty position
  bool fitted;       // the simulated 104-key keyboard has this key
};

// Positions 0..125 in row order.
const std::array<KeyPosition, kGridPositions>& KeyboardGrid();

// The firmware's key slots: slot k is the grid position slots[k]. Slots follow the scan
// matrix (column by column); LEDs follow a serpentine chain over the rows.
struct KeyboardSlotPlan {
  std::vector<int> slotPosition;   // per slot, its grid position
  std::vector<uint8_t> slotLed;    // per slot, its LED index
};
KeyboardSlotPlan PlanKeyboardSlots();

}  // namespace lumvey::sim
