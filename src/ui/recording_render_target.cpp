/*
 * Implements a painter that draws nothing. Each drawing call appends one DrawCall to calls_
 * through Add, which stamps it with the clip on top of the clips_ stack, so the list keeps both
 * the order of the calls and the clip each one had. PushClip and PopClip maintain that stack; its
 * bottom entry is the surface rectangle given to the constructor and is never popped. Text is
 * measured with EstimateTextSize rather than a font engine. FindText, FindImages and Dump read the
 * list back.
 */
#include "ui/recording_render_target.h"

#include <cstdio>

#include "platform/text/utf8.h"

namespace lumvey::ui {

// Sums per-character widths in hundredths of an em for each line and keeps the widest line. That
// width is scaled by the font size and rounded up, and the height is the line count times 1.25 ×
// size. Example: "ab\n" at size 16 gives longest 110, so the width is (110*16+99)/100 = 18; the
// trailing break makes two lines, so the height is 2*(16*5/4) = 40.
UiSize EstimateTextSize(const CDuiString& text, const FontSpec& font) {
  int lines = 1;
  int longest = 0;
  int current = 0;
  for (wchar_t c : text) {
    if (c == L'\n') {
      ++lines;
      current = 0;
      continue;
    }
    // Wide (CJK) characters take about a full em.
    current += c >= 0x2E80 ? 100 : 55;
    longest = std::max(longest, current);
  }
  return {(longest * font.size + 99) / 100, lines * (font.size * 5 / 4)};
}

// The surface rectangle is the permanent bottom of the clip stack, so clips_.back() is valid in
// Add and PushClip even after an extra PopClip.
CRecordingRenderTarget::CRecordingRenderTarget(UiRect surface) { clips_.push_back(surface); }

// Fills in the kind, the rectangle and the current clip, then returns a reference so the caller
// can set the fields for that kind. Use the reference before the next Add, because emplace_back
// may move the earlier elements.
DrawCall& CRecordingRenderTarget::Add(DrawCall::Kind kind, const UiRect& rect) {
  DrawCall& call = calls_.emplace_back();
  call.kind = kind;
  call.rect = rect;
  call.clip = clips_.back();
  return call;
}

void CRecordingRenderTarget::FillRect(const UiRect& rect, UiColor color) {
  Add(DrawCall::Kind::kFillRect, rect).color = color;
}

void CRecordingRenderTarget::FillGradient(const UiRect& rect, UiColor from, UiColor to,
                                          bool vertical) {
  DrawCall& c = Add(DrawCall::Kind::kGradient, rect);
  c.color = from;
  c.color2 = to;
  // For gradients, width is a direction flag: 1 means vertical and 0 means horizontal.
  c.width = vertical ? 1 : 0;
}

void CRecordingRenderTarget::FillRoundRect(const UiRect& rect, int radiusX, int radiusY,
                                           UiColor color) {
  DrawCall& c = Add(DrawCall::Kind::kRoundRect, rect);
  c.color = color;
  // The two radii go into the first two fields of sides, and the other two stay zero.
  c.sides = {radiusX, radiusY, 0, 0};
}

void CRecordingRenderTarget::DrawBorder(const UiRect& rect, int width, UiColor color,
                                        int radiusX, int radiusY) {
  DrawCall& c = Add(DrawCall::Kind::kBorder, rect);
  c.width = width;
  c.color = color;
  c.sides = {radiusX, radiusY, 0, 0};
}

void CRecordingRenderTarget::DrawSideBorders(const UiRect& rect, const UiRect& widths,
                                             UiColor color) {
  DrawCall& c = Add(DrawCall::Kind::kSideBorders, rect);
  c.sides = widths;
  c.color = color;
}

void CRecordingRenderTarget::DrawLine(UiPoint from, UiPoint to, int width, UiColor color) {
  DrawCall& c = Add(DrawCall::Kind::kLine, {from.x, from.y, to.x, to.y});
  c.width = width;
  c.color = color;
}

void CRecordingRenderTarget::FillEllipse(const UiRect& rect, UiColor color) {
  Add(DrawCall::Kind::kEllipse, rect).color = color;
}

void CRecordingRenderTarget::FillPie(const UiRect& rect, double startDegrees,
                                     double sweepDegrees, UiColor color) {
  DrawCall& c = Add(DrawCall::Kind::kPie, rect);
  c.color = color;
  // Both angles are cut to whole degrees to fit the integer fields, so 45.9 is recorded as 45.
  c.sides = {static_cast<int>(startDegrees), static_cast<int>(sweepDegrees), 0, 0};
}

void CRecordingRenderTarget::DrawImage(const ImageDrawSpec& image) {
  Add(DrawCall::Kind::kImage, image.dest).image = image;
}

void CRecordingRenderTarget::DrawPixels(const UiRect& dest, int width, int height,
                                        const std::vector<UiColor>& pixels) {
  DrawCall& c = Add(DrawCall::Kind::kPixels, dest);
  // Only the source width and height are recorded, in sides; the pixel data is not kept.
  c.sides = {width, height, 0, 0};
}

void CRecordingRenderTarget::DrawText(const UiRect& rect, const CDuiString& text,
                                      UiColor color, const FontSpec& font, unsigned format) {
  DrawCall& c = Add(DrawCall::Kind::kText, rect);
  c.text = text;
  c.color = color;
  c.font = font;
  c.format = format;
}

UiSize CRecordingRenderTarget::MeasureText(const CDuiString& text, const FontSpec& font,
                                           int maxWidth, unsigned format) {
  // The result depends only on the text and the font size; maxWidth and format are ignored.
  return EstimateTextSize(text, font);
}

void CRecordingRenderTarget::PushClip(const UiRect& rect, int, int) {
  // Each push stores the intersection with the current clip, so nested clips can only narrow. The
  // radii are not recorded.
  UiRect next = clips_.back().Intersect(rect);
  clips_.push_back(next);
}

void CRecordingRenderTarget::PopClip() {
  // An unbalanced pop would be a control's bug; the surface clip always stays.
  if (clips_.size() > 1) clips_.pop_back();
}

// Searches in recording order, so when the same text is drawn twice the earliest call is returned.
const DrawCall* CRecordingRenderTarget::FindText(const CDuiString& text) const {
  for (const DrawCall& c : calls_) {
    if (c.kind == DrawCall::Kind::kText && c.text == text) return &c;
  }
  return nullptr;
}

std::vector<const DrawCall*> CRecordingRenderTarget::FindImages(
    const CDuiString& fileSuffix) const {
  std::vector<const DrawCall*> found;
  for (const DrawCall& c : calls_) {
    if (c.kind != DrawCall::Kind::kImage) continue;
    const CDuiString& f = c.image.file;
    // The size check keeps the offset given to compare from wrapping when the name is shorter than
    // the suffix. An empty suffix matches every image call.
    if (f.size() >= fileSuffix.size() &&
        f.compare(f.size() - fileSuffix.size(), fileSuffix.size(), fileSuffix) == 0) {
      found.push_back(&c);
    }
  }
  return found;
}

std::string CRecordingRenderTarget::Dump() const {
  // These names are indexed by the Kind value, so their order must match the enum.
  static const char* const kNames[] = {"fill",    "gradient", "roundrect", "border",
                                       "sides",   "line",     "ellipse",   "pie",
                                       "image",   "pixels",   "text"};
  std::string out;
  char line[160];
  for (const DrawCall& c : calls_) {
    // snprintf stops at 160 bytes; the text or file name is appended afterwards, so it is never
    // cut.
    std::snprintf(line, sizeof line, "%s [%d,%d,%d,%d] clip[%d,%d,%d,%d] #%08X ",
                  kNames[static_cast<int>(c.kind)], c.rect.left, c.rect.top, c.rect.right,
                  c.rect.bottom, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom,
                  static_cast<unsigned>(c.color));
    out += line;
    if (c.kind == DrawCall::Kind::kText) out += text::ToUtf8(c.text);
    if (c.kind == DrawCall::Kind::kImage) out += text::ToUtf8(c.image.file);
    out += '\n';
  }
  return out;
}

}  // namespace lumvey::ui
