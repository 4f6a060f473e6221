#pragma once
// The painter the controls draw through. The core decides what goes where; a host (the
// Qt window, an offscreen renderer, the recording painter of the tests) turns the calls
// into pixels. Every rectangle is in device pixels; the host never scales again.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/ui_types.h"

namespace lumvey::ui {

// Text layout flags (combine with |). Horizontal: left is 0; vertical: top is 0.
enum TextFormat : unsigned {
  kTextLeft = 0x0000,
  kTextCenter = 0x0001,
  kTextRight = 0x0002,
  kTextTop = 0x0000,
  kTextVCenter = 0x0004,
  kTextBottom = 0x0008,
  kTextWordBreak = 0x0010,
  kTextSingleLine = 0x0020,
  kTextEndEllipsis = 0x8000,
};

// One font of the font table, with its size already scaled to the window's DPI.
struct FontSpec {
  CDuiString face;  // empty: the host's default face
  int size = 14;    // pixel height
  bool bold = false;
  bool underline = false;
  bool italic = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Everything needed to draw one image string (see image_string.h for the skin syntax).
struct ImageDrawSpec {
  CDuiString file;                // absolute path of the image file
  UiRect dest;                    // where it goes
  std::optional<UiRect> source;   // part of the image in image pixels; none = whole image
  UiRect corner;                  // 9-slice margins in image pixels (left, top, right, bottom)
  UiRect destCorner;              // the same margins in device pixels on the destination
  std::uint8_t fade = 255;        // overall opacity
  std::optional<UiColor> mask;    // this colour (RGB) is treated as transparent
  bool hole = false;              // 9-slice without its centre piece
  bool xtiled = false;
  bool ytiled = false;
  // Tint: the image's shape filled with `tintColor` (RGB) at `tintAlpha`, replacing its
  // own colours. Used by the key buttons to show an LED colour over a light image.
  bool tint = false;
  UiColor tintColor = 0;
  std::uint8_t tintAlpha = 255;
};

class IRenderTarget {
 public:
  virtual ~IRenderTarget() = default;

  virtual void FillRect(const UiRect& rect, UiColor color) = 0;
  // A linear gradient from `from` to `to`, top to bottom or left to right.
  virtual void FillGradient(const UiRect& rect, UiColor from, UiColor to, bool vertical) = 0;
  virtual void FillRoundRect(const UiRect& rect, int radiusX, int radiusY, UiColor color) = 0;
  // A frame of `width` pixels inside `rect`; rounded when the radii are non-zero.
  virtual void DrawBorder(const UiRect& rect, int width, UiColor color, int radiusX,
                          int radiusY) = 0;
  // Per-side border widths (left, top, right, bottom) for square frames.
  virtual void DrawSideBorders(const UiRect& rect, const UiRect& widths, UiColor color) = 0;
  virtual void DrawLine(UiPoint from, UiPoint to, int width, UiColor color) = 0;
  virtual void FillEllipse(const UiRect& rect, UiColor color) = 0;
  // A pie of the ellipse in `rect`: angles in degrees, 0 at three o'clock, counter-clockwise.
  virtual void FillPie(const UiRect& rect, double startDegrees, double sweepDegrees,
                       UiColor color) = 0;
  virtual void DrawImage(const ImageDrawSpec& image) = 0;
  // Pixels made by the core (0xAARRGGBB, row by row) stretched onto `dest`.
  virtual void DrawPixels(const UiRect& dest, int width, int height,
                          const std::vector<UiColor>& pixels) = 0;
  virtual void DrawText(const UiRect& rect, const CDuiString& text, UiColor color,
                        const FontSpec& font, unsigned format) = 0;
  // The extent of `text` laid out in at most `maxWidth` pixels (0: one unbroken line).
  virtual UiSize MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                             unsigned format) = 0;
  // Clipping nests: every push narrows the previous clip until the matching pop.
  virtual void PushClip(const UiRect& rect, int radiusX = 0, int radiusY = 0) = 0;
  virtual void PopClip() = 0;
};

// A rough measurer for when no painter is at hand (layout before the first paint, tests):
// average glyph width of 0.55 × the font size, one line per explicit line break.
UiSize EstimateTextSize(const CDuiString& text, const FontSpec& font);

}  // namespace lumvey::ui
