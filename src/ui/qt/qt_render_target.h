#pragma once
// The toolkit's painter on a QPainter: colours, gradients, rounded frames, images with a
// source part, 9-slice corners, fade, mask colour and tint, text with the font table,
// and nested clipping. Images are loaded once per process and kept, and so is each image
// part as drawn at its destination size (up to a bound), so repainting a page of key buttons
// decodes and scales nothing: it copies pixels, tinting the copy where asked.
#include <QImage>
#include <QPainter>

#include "ui/render_target.h"

namespace lumvey::ui::qt {

class CQtRenderTarget : public IRenderTarget {
 public:
  // `painter` draws in device pixels (no scaling of its own).
  explicit CQtRenderTarget(QPainter& painter);

  void FillRect(const UiRect& rect, UiColor color) override;
  void FillGradient(const UiRect& rect, UiColor from, UiColor to, bool vertical) override;
  void FillRoundRect(const UiRect& rect, int radiusX, int radiusY, UiColor color) override;
  void DrawBorder(const UiRect& rect, int width, UiColor color, int radiusX, int radiusY) override;
  void DrawSideBorders(const UiRect& rect, const UiRect& widths, UiColor color) override;
  void DrawLine(UiPoint from, UiPoint to, int width, UiColor color) override;
  void FillEllipse(const UiRect& rect, UiColor color) override;
  void FillPie(const UiRect& rect, double startDegrees, double sweepDegrees, UiColor color) override;
  void DrawImage(const ImageDrawSpec& image) override;
  void DrawPixels(const UiRect& dest, int width, int height,
                  const std::vector<UiColor>& pixels) override;
  void DrawText(const UiRect& rect, const CDuiString& text, UiColor color, const FontSpec& font,
                unsigned format) override;
  UiSize MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                     unsigned format) override;
  void PushClip(const UiRect& rect, int radiusX, int radiusY) override;
  void PopClip() override;

 private:
  QPainter& painter_;
  int depth_ = 0;
};

// Shared by the painter and the window host.
QColor ToQColor(UiColor color);
QString ToQString(const CDuiString& text);
CDuiString FromQString(const QString& text);
QFont ToQFont(const FontSpec& font);
// Text extent as the painter lays it out (the paint managers' measurer).
UiSize MeasureTextWithQt(const CDuiString& text, const FontSpec& font, int maxWidth, unsigned format);
// The face used when a font of the skin names none.
void SetDefaultFontFace(const QString& face);
// Forgets every cached image (after the skin's files changed).
void ClearImageCache();

}  // namespace lumvey::ui::qt
