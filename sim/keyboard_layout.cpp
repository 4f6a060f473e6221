#include "sim/keyboard_layout.h"

namespace lumvey::sim {
namespace {

constexpr KeyTriple Key(uint8_t usage) { return {0x20, 0, usage}; }
constexpr KeyTriple Mod(uint8_t mask) { return {0x20, mask, 0}; }
constexpr KeyTriple Fn(uint8_t code) { return {0xA0, code, 0}; }
constexpr KeyTriple Macro(uint8_t n) { return {0xD0, 0xA2, n}; }
constexpr KeyTriple kNone{0x20, 0, 0};

struct Cell {
  KeyTriple triple;
  bool fitted;
};
constexpr Cell Y(KeyTriple t) { return {t, true}; }   // on the simulated keyboard
constexpr Cell N(KeyTriple t) { return {t, false}; }  // a position this model lacks
constexpr Cell E() { return {kNone, false}; }         // an empty position

// Row 0: Esc, F1..F12, Print Scr, Scroll Lock, Pause, GM, the unnamed 0xA0/0x24 key, 3 empty.
// Row 1: `, 1..0, -, =, BackSpace, Insert, Home, Page Up, Num Lock, Num /, Num *, Num -.
// Row 2: Tab, Q..P, [, ], backslash, Delete, End, Page Down, Num 7..9, K42.
// Row 3: Caps, A..L, ;, ', Enter, Num 4..6, K132, K131, K151, K150, K133.
// Row 4: LShift, Z..M, comma, ., /, RShift, Up, Num 1..3, K56, K14, K45, K107, empty.
// Row 5: LCtrl, LWin, LAlt, Space, RAlt, FN, App, RCtrl, Left, Down, Right, Num 0, Decimal,
//        Num Enter, Num +, M1..M5, RWin.
// The 104-key model has no GM, 0x24, international keys, M keys or right Win (FN takes its place).
constexpr Cell kRows[kGridPositions] = {
    Y(Key(0x29)), Y(Key(0x3A)), Y(Key(0x3B)), Y(Key(0x3C)), Y(Key(0x3D)), Y(Key(0x3E)), Y(Key(0x3F)),
    Y(Key(0x40)), Y(Key(0x41)), Y(Key(0x42)), Y(Key(0x43)), Y(Key(0x44)), Y(Key(0x45)), Y(Key(0x46)),
    Y(Key(0x47)), Y(Key(0x48)), N(Fn(0x1B)), N(Fn(0x24)), E(), E(), E(),

    Y(Key(0x35)), Y(Key(0x1E)), Y(Key(0x1F)), Y(Key(0x20)), Y(Key(0x21)), Y(Key(0x22)), Y(Key(0x23)),
    Y(Key(0x24)), Y(Key(0x25)), Y(Key(0x26)), Y(Key(0x27)), Y(Key(0x2D)), Y(Key(0x2E)), Y(Key(0x2A)),
    Y(Key(0x49)), Y(Key(0x4A)), Y(Key(0x4B)), Y(Key(0x53)), Y(Key(0x54)), Y(Key(0x55)), Y(Key(0x56)),

    Y(Key(0x2B)), Y(Key(0x14)), Y(Key(0x1A)), Y(Key(0x08)), Y(Key(0x15)), Y(Key(0x17)), Y(Key(0x1C)),
    Y(Key(0x18)), Y(Key(0x0C)), Y(Key(0x12)), Y(Key(0x13)), Y(Key(0x2F)), Y(Key(0x30)), Y(Key(0x31)),
    Y(Key(0x4C)), Y(Key(0x4D)), Y(Key(0x4E)), Y(Key(0x5F)), Y(Key(0x60)), Y(Key(0x61)), N(Key(0x32)),

    Y(Key(0x39)), Y(Key(0x04)), Y(Key(0x16)), Y(Key(0x07)), Y(Key(0x09)), Y(Key(0x0A)), Y(Key(0x0B)),
    Y(Key(0x0D)), Y(Key(0x0E)), Y(Key(0x0F)), Y(Key(0x33)), Y(Key(0x34)), Y(Key(0x28)), Y(Key(0x5C)),
    Y(Key(0x5D)), Y(Key(0x5E)), N(Key(0x8A)), N(Key(0x8B)), N(Key(0x90)), N(Key(0x91)), N(Key(0x88)),

    Y(Mod(0x02)), Y(Key(0x1D)), Y(Key(0x1B)), Y(Key(0x06)), Y(Key(0x19)), Y(Key(0x05)), Y(Key(0x11)),
    Y(Key(0x10)), Y(Key(0x36)), Y(Key(0x37)), Y(Key(0x38)), Y(Mod(0x20)), Y(Key(0x52)), Y(Key(0x59)),
    Y(Key(0x5A)), Y(Key(0x5B)), N(Key(0x87)), N(Key(0x89)), N(Key(0x64)), N(Key(0x85)), E(),

    Y(Mod(0x01)), Y(Mod(0x08)), Y(Mod(0x04)), Y(Key(0x2C)), Y(Mod(0x40)), Y(Fn(0x01)), Y(Key(0x65)),
    Y(Mod(0x10)), Y(Key(0x50)), Y(Key(0x51)), Y(Key(0x4F)), Y(Key(0x62)), Y(Key(0x63)), Y(Key(0x58)),
    Y(Key(0x57)), N(Macro(1)), N(Macro(2)), N(Macro(3)), N(Macro(4)), N(Macro(5)), N(Mod(0x80)),
};

}  // namespace

const std::array<KeyPosition, kGridPositions>& KeyboardGrid() {
  static const std::array<KeyPosition, kGridPositions> grid = [] {
    std::array<KeyPosition, kGridPositions> g{};
    for (int i = 0; i < kGridPositions; ++i) g[i] = {kRows[i].triple, kRows[i].fitted};
    return g;
  }();
  return grid;
}

KeyboardSlotPlan PlanKeyboardSlots() {
  const auto& grid = KeyboardGrid();
  KeyboardSlotPlan plan;
  // Scan matrix: column by column, top to bottom.
  for (int col = 0; col < kGridColumns; ++col)
    for (int row = 0; row < kGridRows; ++row) {
      const int pos = row * kGridColumns + col;
      if (grid[pos].fitted) plan.slotPosition.push_back(pos);
    }
  // LED chain: even rows left to right, odd rows right to left.
  std::vector<int> ledOfPosition(kGridPositions, -1);
  int led = 0;
  for (int row = 0; row < kGridRows; ++row)
    for (int i = 0; i < kGridColumns; ++i) {
      const int col = (row % 2 == 0) ? i : kGridColumns - 1 - i;
      const int pos = row * kGridColumns + col;
      if (grid[pos].fitted) ledOfPosition[pos] = led++;
    }
  for (int pos : plan.slotPosition) plan.slotLed.push_back(static_cast<uint8_t>(ledOfPosition[pos]));
  return plan;
}

}  // namespace lumvey::sim
