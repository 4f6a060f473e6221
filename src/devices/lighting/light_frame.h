#pragma once
// The frame the lighting engine draws: one RGBA entry per key position on the keyboard and
// per LED on the other families. Alpha is the brightness (0..255) the colour is shown at.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumvey::lighting {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// 170 key positions: the keyboard's position table (6 rows of 21) plus the unused tail.
inline constexpr size_t kFrameSize = 170;
using Frame = std::array<Rgba, kFrameSize>;

inline constexpr Rgba WithAlpha(Rgb colour, uint8_t alpha) {
  return Rgba{colour.r, colour.g, colour.b, alpha};
}

}  // namespace lumvey::lighting
