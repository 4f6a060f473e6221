// Compile-time checks that the derived geometry tables cover the keyboard exactly: a wrong
// entry in the column table would otherwise leave a key dark in every column-based effect.
#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

constexpr bool RowOrderCoversEveryPositionOnce() {
  std::array<int, 126> seen{};
  for (uint8_t p : kRowOrder) {
    if (p >= 126) return false;
    ++seen[p];
  }
  for (int n : seen)
    if (n != 1) return false;
  return true;
}

constexpr bool CellsAreUnique() {
  std::array<int, kFrameSize> seen{};
  for (const auto& column : kColumnTable)
    for (uint8_t p : column)
      if (p != kNoKey && ++seen[p] > 1) return false;
  return true;
}

constexpr bool RingsHoldEveryCellOnce() {
  std::array<int, kFrameSize> seen{};
  size_t total = 0;
  for (const Ring& ring : kRings) {
    if (ring.size > kRingCapacity) return false;
    for (size_t i = 0; i < ring.size; ++i) ++seen[ring.positions[i]];
    total += ring.size;
  }
  for (int n : seen)
    if (n > 1) return false;
  return total == 132;  // 23 × 6 cells less the six empty ones of the top row
}

constexpr bool SerpentineStepsAreNeighbours() {
  for (size_t i = 1; i < kSerpentinePath.size(); ++i) {
    const Cell a = kPositionCells[kSerpentinePath[i - 1]];
    const Cell b = kPositionCells[kSerpentinePath[i]];
    if (!a.Valid() || !b.Valid()) return false;
    const int dc = a.column > b.column ? a.column - b.column : b.column - a.column;
    const int dr = a.row > b.row ? a.row - b.row : b.row - a.row;
    if (dc + dr != 1) return false;
  }
  return true;
}

static_assert(CellsAreUnique());
static_assert(RowOrderCoversEveryPositionOnce());
static_assert(RingsHoldEveryCellOnce());
static_assert(SerpentineStepsAreNeighbours());
static_assert(kSpectrum[kWheelSize] == kSpectrum[0]);
static_assert(kRiseFallCurve[48] == 255 && kRiseFallCurve[0] == 0);

}  // namespace
}  // namespace lumvey::lighting
