#pragma once
// Basic value types of the toolkit: text, colours, points, sizes and rectangles. All
// coordinates are device pixels of the window's client area unless a name says otherwise
// (skin values are written for 96 DPI and scaled by the paint manager).
#include <algorithm>
#include <cstdint>
#include <string>

namespace lumvey::ui {

// UI text is UTF-16-like wide text throughout the program.
using CDuiString = std::wstring;

// 0xAARRGGBB, as skin authors write it ("#FF2B2D31"). Alpha 0 means "not set" for the
// optional colours of a control (nothing is painted).
using UiColor = std::uint32_t;

constexpr std::uint8_t ColorAlpha(UiColor c) { return static_cast<std::uint8_t>(c >> 24); }
constexpr std::uint8_t ColorRed(UiColor c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t ColorGreen(UiColor c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t ColorBlue(UiColor c) { return static_cast<std::uint8_t>(c); }
constexpr UiColor MakeColor(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (UiColor{a} << 24) | (UiColor{r} << 16) | (UiColor{g} << 8) | UiColor{b};
}

struct UiPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const UiPoint&, const UiPoint&) = default;
};

struct UiSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const UiSize&, const UiSize&) = default;
};

struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(UiPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr bool Intersects(const UiRect& o) const {
    return std::max(left, o.left) < std::min(right, o.right) &&
           std::max(top, o.top) < std::min(bottom, o.bottom);
  }
  // The common part; an empty rectangle at the origin when they do not meet.
  constexpr UiRect Intersect(const UiRect& o) const {
    UiRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
             std::min(bottom, o.bottom)};
    return r.IsEmpty() ? UiRect{} : r;
  }
  constexpr UiRect Union(const UiRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  // Shrinks by the four sides of `inset` (left, top, right, bottom).
  constexpr UiRect Deflate(const UiRect& inset) const {
    return {left + inset.left, top + inset.top, right - inset.right, bottom - inset.bottom};
  }
  constexpr UiRect Offset(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace lumvey::ui
