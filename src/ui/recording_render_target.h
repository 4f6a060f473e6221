#pragma once
// A painter that draws nothing and remembers every call, in order, with the clip that was
// in force. Tests use it to check what a window would show; tools use it to dump a frame.
#include <string>
#include <vector>

#include "ui/render_target.h"

namespace lumvey::ui {

struct DrawCall {
  enum class Kind {
    kFillRect,
    kGradient,
    kRoundRect,
    kBorder,
    kSideBorders,
    kLine,
    kEllipse,
    kPie,
    kImage,
    kPixels,
    kText,
  };
  Kind kind = Kind::kFillRect;
  UiRect rect;
  UiRect clip;          // the effective clip when the call was made
  UiColor color = 0;
  UiColor color2 = 0;   // gradient end
  int width = 0;        // border or line width
  UiRect sides;         // per-side borders
  CDuiString text;
  FontSpec font;
  unsigned format = 0;
  ImageDrawSpec image;
};

class CRecordingRenderTarget : public IRenderTarget {
 public:
  // `surface` is the whole drawing area; the clip starts there.
  explicit CRecordingRenderTarget(UiRect surface = {0, 0, 100000, 100000});

  void FillRect(const UiRect& rect, UiColor color) override;
  void FillGradient(const UiRect& rect, UiColor from, UiColor to, bool vertical) override;
  void FillRoundRect(const UiRect& rect, int radiusX, int radiusY, UiColor color) override;
  void DrawBorder(const UiRect& rect, int width, UiColor color, int radiusX,
                  int radiusY) override;
  void DrawSideBorders(const UiRect& rect, const UiRect& widths, UiColor color) override;
  void DrawLine(UiPoint from, UiPoint to, int width, UiColor color) override;
  void FillEllipse(const UiRect& rect, UiColor color) override;
  void FillPie(const UiRect& rect, double startDegrees, double sweepDegrees,
               UiColor color) override;
  void DrawImage(const ImageDrawSpec& image) override;
  void DrawPixels(const UiRect& dest, int width, int height,
                  const std::vector<UiColor>& pixels) override;
  void DrawText(const UiRect& rect, const CDuiString& text, UiColor color,
                const FontSpec& font, unsigned format) override;
  UiSize MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                     unsigned format) override;
  void PushClip(const UiRect& rect, int radiusX, int radiusY) override;
  void PopClip() override;

  const std::vector<DrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  int ClipDepth() const { return static_cast<int>(clips_.size()) - 1; }

  // The first text call showing exactly `text`, or null.
  const DrawCall* FindText(const CDuiString& text) const;
  // Every image call whose file name ends with `fileSuffix`.
  std::vector<const DrawCall*> FindImages(const CDuiString& fileSuffix) const;
  // A readable dump, one call per line, for failure messages.
  std::string Dump() const;

 private:
  DrawCall& Add(DrawCall::Kind kind, const UiRect& rect);

  std::vector<DrawCall> calls_;
  std::vector<UiRect> clips_;
};

}  // namespace lumvey::ui
