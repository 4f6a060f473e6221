#pragma once
// Constant tables of the lighting effects: colours, curves, speeds and the keyboard's key
// geometry. Every table that can be derived from another is derived at compile time, so the
// geometry is written down once (the column table) and the path, rings and row order follow it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/lighting/light_frame.h"

namespace lumvey::lighting {

// ---- colours -------------------------------------------------------------------------------

inline constexpr std::array<Rgb, 4> kPalette = {
    Rgb{0, 255, 180}, Rgb{0, 255, 0}, Rgb{255, 255, 255}, Rgb{255, 0, 0}};

inline constexpr size_t kWheelSize = 192;  // colours on the wheel; the table repeats entry 0

namespace detail {
inline constexpr std::array<uint8_t, 32> kRampUp = {
    1,  3,  5,  7,  10, 14, 18, 22, 26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<uint8_t, 32> kRampDown = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

constexpr std::array<Rgb, kWheelSize + 1> BuildSpectrum() {
  std::array<Rgb, kWheelSize + 1> s{};
  for (size_t i = 0; i < 32; ++i) {
    const uint8_t u = kRampUp[i];
    const uint8_t d = kRampDown[i];
    s[i] = Rgb{255, u, 0};
    s[32 + i] = Rgb{d, 255, 0};
    s[64 + i] = Rgb{0, 255, u};
    s[96 + i] = Rgb{0, d, 255};
    s[128 + i] = Rgb{u, 0, 255};
    s[160 + i] = Rgb{255, 0, d};
  }
  s[kWheelSize] = s[0];
  return s;
}
}  // namespace detail

// The colour wheel: six segments of 32 (red→yellow→green→cyan→blue→magenta→red).
inline constexpr std::array<Rgb, kWheelSize + 1> kSpectrum = detail::BuildSpectrum();

// A wheel colour for any index: the wheel repeats every 192 entries.
inline constexpr Rgb Wheel(uint32_t index) { return kSpectrum[index % kWheelSize]; }

// ---- curves --------------------------------------------------------------------------------

namespace detail {
inline constexpr std::array<uint8_t, 64> kBreathRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, 128> BuildBreathing() {
  std::array<uint8_t, 128> c{};
  for (size_t i = 0; i < 64; ++i) {
    c[i] = kBreathRise[i];
    c[127 - i] = kBreathRise[i];
  }
  return c;
}
}  // namespace detail

// Brightness over one breath: rising over entries 0..63, falling over 64..127.
inline constexpr std::array<uint8_t, 128> kBreathingCurve = detail::BuildBreathing();

namespace detail {
constexpr std::array<uint8_t, 96> BuildRiseFall() {
  std::array<uint8_t, 96> c{};
  for (size_t i = 0; i < 96; ++i) c[i] = kBreathingCurve[i * 4 / 3];
  return c;
}
}  // namespace detail

// A 96-step rise and fall (the breathing curve resampled): the brightness profile of the
// single-colour waves. Peaks at entry 48.
inline constexpr std::array<uint8_t, 96> kRiseFallCurve = detail::BuildRiseFall();

// ---- levels and speeds ---------------------------------------------------------------------

inline constexpr std::array<uint8_t, 5> kBrightnessLevels = {0, 80, 135, 195, 255};
// Blink half-periods per speed level 0..4, in units of 200 ms.
inline constexpr std::array<uint8_t, 5> kBlinkIntervals = {28, 23, 18, 13, 7};

// Levels and speeds come from profiles and devices: anything above 4 counts as 4.
inline constexpr uint8_t BoundLevel(uint8_t level) { return level > 4 ? 4 : level; }
inline constexpr uint8_t BrightnessOf(uint8_t level) { return kBrightnessLevels[BoundLevel(level)]; }
inline constexpr uint64_t BlinkIntervalMs(uint8_t speed) {
  return uint64_t{kBlinkIntervals[BoundLevel(speed)]} * 200;
}
// (28, 23, 18, 13, 7) as a count of passes, for the effects that step by passes.
inline constexpr uint32_t SlowPasses(uint8_t speed) { return kBlinkIntervals[BoundLevel(speed)]; }

// ---- keyboard geometry ---------------------------------------------------------------------

inline constexpr uint8_t kNoKey = 170;
inline constexpr size_t kColumns = 23;
inline constexpr size_t kRows = 6;

// The keyboard seen as 23 columns (left to right) of 6 rows (top to bottom): the key position
// in each cell, kNoKey where the board has no key. Column 0 is the macro keys, columns 19..22
// the number pad.
inline constexpr std::array<std::array<uint8_t, kRows>, kColumns> kColumnTable = {{
    {kNoKey, 120, 121, 122, 123, 124},
    {kNoKey, 21, 42, 63, 84, 105},
    {0, 22, 43, 64, 102, 106},
    {1, 23, 44, 65, 85, 20},
    {2, 24, 45, 66, 86, 107},
    {3, 25, 46, 67, 87, 126},
    {4, 26, 47, 68, 88, 127},
    {18, 27, 48, 69, 89, 108},
    {5, 28, 49, 70, 90, 128},
    {6, 29, 50, 71, 91, 129},
    {7, 30, 51, 72, 92, 109},
    {8, 31, 52, 73, 93, 125},
    {9, 32, 53, 74, 94, 110},
    {10, 33, 54, 62, 100, 111},
    {11, 34, 55, 75, 19, 130},
    {12, 101, 103, 79, 95, 112},
    {13, 35, 56, 82, 80, 113},
    {14, 36, 57, 83, 96, 114},
    {15, 37, 58, 17, 81, 115},
    {kNoKey, 38, 59, 76, 97, 116},
    {kNoKey, 39, 60, 77, 98, 104},
    {kNoKey, 40, 61, 78, 99, 117},
    {kNoKey, 41, 16, 119, 118, 131},
}};

// Where a key position sits in the column table.
struct Cell {
  uint8_t column = 0xFF;  // 0xFF: the position is in no cell
  uint8_t row = 0xFF;
  constexpr bool Valid() const { return column < kColumns; }
};

namespace detail {
constexpr std::array<Cell, kFrameSize> BuildCells() {
  std::array<Cell, kFrameSize> cells{};
  for (size_t c = 0; c < kColumns; ++c)
    for (size_t r = 0; r < kRows; ++r)
      if (kColumnTable[c][r] < kFrameSize)
        cells[kColumnTable[c][r]] = Cell{static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
  return cells;
}

// The 126 positions of the position table (0..125) walked row by row, left to right.
constexpr std::array<uint8_t, 126> BuildRowOrder() {
  std::array<uint8_t, 126> order{};
  size_t n = 0;
  for (size_t r = 0; r < kRows; ++r)
    for (size_t c = 0; c < kColumns; ++c)
      if (kColumnTable[c][r] < 126 && n < order.size()) order[n++] = kColumnTable[c][r];
  return order;
}

// Rows 1..5 (below the function row) over columns 1..22, alternating direction: 5 × 22 cells.
constexpr std::array<uint8_t, 110> BuildSerpentine() {
  std::array<uint8_t, 110> path{};
  size_t n = 0;
  for (size_t r = 1; r < kRows; ++r)
    for (size_t i = 0; i < 22; ++i) {
      const size_t c = (r % 2 == 1) ? 1 + i : 22 - i;
      path[n++] = kColumnTable[c][r];
    }
  return path;
}
}  // namespace detail

inline constexpr std::array<Cell, kFrameSize> kPositionCells = detail::BuildCells();
inline constexpr std::array<uint8_t, 126> kRowOrder = detail::BuildRowOrder();
inline constexpr std::array<uint8_t, 110> kSerpentinePath = detail::BuildSerpentine();

// Rings about the centre column (11): ring k is the two columns at distance k from it (ring 0
// the centre column alone), top to bottom, so rings 0..11 reach from the middle of the board
// to its left and right edges. A ring holds up to 12 positions; unused slots are kNoKey.
inline constexpr size_t kRingCount = 12;
inline constexpr size_t kRingCapacity = 12;
struct Ring {
  std::array<uint8_t, kRingCapacity> positions{};
  uint8_t size = 0;
};

namespace detail {
constexpr std::array<Ring, kRingCount> BuildRings() {
  std::array<Ring, kRingCount> rings{};
  for (size_t k = 0; k < kRingCount; ++k) {
    Ring& ring = rings[k];
    ring.positions.fill(kNoKey);
    const size_t columns[2] = {11 - k, 11 + k};
    for (size_t j = 0; j < (k == 0 ? 1u : 2u); ++j)
      for (size_t r = 0; r < kRows; ++r)
        if (kColumnTable[columns[j]][r] != kNoKey) ring.positions[ring.size++] = kColumnTable[columns[j]][r];
  }
  return rings;
}
}  // namespace detail

inline constexpr std::array<Ring, kRingCount> kRings = detail::BuildRings();

}  // namespace lumvey::lighting
