/*
 * Draws rectangles, borders, lines, images and text for the UI through a caller-owned QPainter.
 * CQtRenderTarget sends shapes straight to the painter. Images go through LoadImage, which decodes
 * each file and mask colour once. ComposedImage then keeps pre-scaled or nine-piece copies, and
 * TintInto recolours a part into a scratch image. Text is either copied from TextImage's cache of
 * small captions or shaped by PaintText. These static caches are shared by every target and
 * emptied together by ClearImageCache. PushClip and PopClip must be paired, and PopClip ignores
 * pops beyond its own pushes.
 */
#include "ui/qt/qt_render_target.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPainterPath>
#include <QTextLayout>
#include <unordered_map>

namespace lumvey::ui::qt {
namespace {

// Face that ToQFont uses when a FontSpec names none; SetDefaultFontFace replaces it.
QString g_defaultFace = QStringLiteral("Noto Sans");

// Decoded images by file (and mask colour), looked up without converting the name.
struct ImageKey {
  CDuiString file;
  // Only the low 24 bits of the mask colour are kept, so two mask colours that differ only in
  // alpha share one entry.
  int64_t mask = -1;  // -1: no mask colour
  bool operator==(const ImageKey&) const = default;
};
struct ImageKeyHash {
  size_t operator()(const ImageKey& k) const { return std::hash<CDuiString>{}(k.file) ^ static_cast<size_t>(k.mask); }
};
// Entries are removed only by ClearImageCache. Because unordered_map references survive insertion,
// the reference LoadImage returns stays usable until that clear.
std::unordered_map<ImageKey, QImage, ImageKeyHash>& Images() {
  static std::unordered_map<ImageKey, QImage, ImageKeyHash> cache;
  return cache;
}

// A file that fails to decode is cached as a null QImage, so it is not read again; callers must
// check isNull.
const QImage& LoadImage(const CDuiString& file, std::optional<UiColor> mask) {
  ImageKey key{file, mask ? int64_t{*mask & 0xFFFFFF} : -1};
  auto it = Images().find(key);
  if (it != Images().end()) return it->second;
  QImage image(ToQString(file));
  if (!image.isNull()) {
    // Premultiplied ARGB32 lets scanlines be read as QRgb, and lets TintInto take alpha from the
    // top byte.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask) {
      const QRgb m = *mask & 0xFFFFFF;
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          // Only fully opaque pixels of exactly the mask RGB become 0, which is transparent. For
          // example, with mask 0xFF00FF the pixel 0xFFFF00FF is cleared, but a half-transparent
          // magenta pixel is kept.
          if ((line[x] & 0xFFFFFF) == m && qAlpha(line[x]) == 255) line[x] = 0;
        }
      }
    }
  }
  return Images().emplace(std::move(key), std::move(image)).first->second;
}

// An image part drawn at a destination size (stretched, or as nine pieces), kept so that a
// repaint copies pixels one to one instead of scaling them again: a page of lit keys repaints
// the same glows and caps many times a second. Bounded by pixel count; cleared when full.
struct ComposedKey {
  // Images() keeps the decoded QImage alive, so repeated draws of one file give the same cacheKey.
  qint64 image = 0;  // QImage::cacheKey of the decoded file
  int sx = 0, sy = 0, sw = 0, sh = 0;
  int dw = 0, dh = 0;
  UiRect corner, destCorner;
  bool hole = false;
  bool operator==(const ComposedKey&) const = default;
};
struct ComposedKeyHash {
  size_t operator()(const ComposedKey& k) const {
    size_t h = std::hash<qint64>{}(k.image);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, k.corner.left, k.corner.top, k.corner.right,
                  k.corner.bottom, k.destCorner.left, k.destCorner.top, k.destCorner.right,
                  k.destCorner.bottom, int{k.hole}}) {
      h = h * 1000003u ^ static_cast<size_t>(v);
    }
    return h;
  }
};
// 4M pixels at 4 bytes each.
constexpr qint64 kMaxComposedPixels = 4 * 1024 * 1024;  // 16 MB of premultiplied pixels
struct ComposedCache {
  std::unordered_map<ComposedKey, QImage, ComposedKeyHash> images;
  qint64 pixels = 0;
};
ComposedCache& Composed() {
  static ComposedCache cache;
  return cache;
}

// Draws `src` of `image` into `dst` of `painter`: stretched, or as nine pieces when `corner`
// is set (corners keep their size, edges stretch one way, the centre both).
void DrawPieces(QPainter& painter, const QImage& image, const QRect& src, const QRect& dst,
                const UiRect& corner, UiRect destCorner, bool hole) {
  // An empty corner means a plain stretch of the whole part.
  if (corner == UiRect{}) {
    painter.drawImage(dst, image, src);
    return;
  }
  // With no destination corners, the corners keep their source size.
  if (destCorner == UiRect{}) destCorner = corner;
  const UiRect& c = corner;
  const UiRect& dc = destCorner;
  // Column and row edges of the nine pieces. For a 30-wide source with left and right corners of
  // 10, sx = {0,10,20,30}. For a 100-wide destination, dx = {0,10,90,100}, so the middle column
  // stretches from 10 to 80 pixels.
  const int sx[4] = {src.left(), src.left() + c.left, src.left() + src.width() - c.right, src.left() + src.width()};
  const int sy[4] = {src.top(), src.top() + c.top, src.top() + src.height() - c.bottom, src.top() + src.height()};
  const int dx[4] = {dst.left(), dst.left() + dc.left, dst.left() + dst.width() - dc.right, dst.left() + dst.width()};
  const int dy[4] = {dst.top(), dst.top() + dc.top, dst.top() + dst.height() - dc.bottom, dst.top() + dst.height()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (hole && row == 1 && col == 1) continue;
      QRect s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      QRect d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      // Skips degenerate pieces, for example when the destination is narrower than its two corners
      // together.
      if (s.width() <= 0 || s.height() <= 0 || d.width() <= 0 || d.height() <= 0) continue;
      painter.drawImage(d, image, s);
    }
  }
}

// The part `src` of `full` as it looks drawn at `size`; null when the part can be copied as
// it is (same size, one piece).
const QImage* ComposedImage(const QImage& full, const QRect& src, const QSize& size, const ImageDrawSpec& spec) {
  // Nothing to compose: the caller copies the source part directly.
  if (spec.corner == UiRect{} && src.size() == size) return nullptr;
  const ComposedKey key{full.cacheKey(), src.x(), src.y(), src.width(), src.height(), size.width(),
                        size.height(), spec.corner, spec.destCorner, spec.hole};
  ComposedCache& cache = Composed();
  if (auto it = cache.images.find(key); it != cache.images.end()) return &it->second;
  const qint64 pixels = qint64{size.width()} * size.height();
  // The whole cache is dropped rather than single entries, and any pointer returned earlier
  // becomes invalid. A single part larger than the limit is still stored and is dropped on the
  // next insertion.
  if (cache.pixels + pixels > kMaxComposedPixels) {
    cache.images.clear();
    cache.pixels = 0;
  }
  QImage composed(size, QImage::Format_ARGB32_Premultiplied);
  composed.fill(Qt::transparent);
  QPainter p(&composed);
  // Smooth scaling is paid once here instead of on every repaint.
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  DrawPieces(p, full, src, QRect(QPoint(0, 0), size), spec.corner, spec.destCorner, spec.hole);
  p.end();
  cache.pixels += pixels;
  return &cache.images.emplace(key, std::move(composed)).first->second;
}

// `image` (premultiplied) with its own colours replaced by `color` in its shape (its alpha),
// at `alpha` (0..255), written into a scratch image that lives until the next call. The 256
// possible results are worked out first, so each pixel is one table look-up.
const QImage& TintInto(const QImage& image, const QRect& part, UiColor color, int alpha) {
  // Both are static: the returned image wraps scratch without copying and is overwritten by the
  // next call, so draw it before calling TintInto again.
  static std::vector<QRgb> scratch;
  static QImage view;
  const int w = part.width(), h = part.height();
  scratch.resize(static_cast<size_t>(w) * h);
  const uint32_t r = ColorRed(color), g = ColorGreen(color), b = ColorBlue(color);
  const uint32_t k = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  // Rounded division by 255. For example, 65025 (255*255) gives (65153 + 254) >> 8 = 255.
  auto div255 = [](uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };  // x / 255, rounded
  QRgb byAlpha[256];
  for (uint32_t m = 0; m < 256; ++m) {
    const uint32_t a = div255(m * k);
    // Entries are premultiplied. With red 255, k = 255 and source alpha 128: a = 128, and red =
    // div255(255*128) = 128, giving 0x80800000.
    byAlpha[m] = (a << 24) | (div255(r * a) << 16) | (div255(g * a) << 8) | div255(b * a);
  }
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(part.top() + y)) + part.left();
    QRgb* out = scratch.data() + static_cast<size_t>(y) * w;
    // Only the source alpha (top byte) is used; the source colours are discarded.
    for (int x = 0; x < w; ++x) out[x] = byAlpha[in[x] >> 24];
  }
  // The stride is 4 bytes a pixel, matching how scratch is packed row by row.
  view = QImage(reinterpret_cast<const uchar*>(scratch.data()), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
  return view;
}

QRect ToQRect(const UiRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Centre wins over right on each axis; with neither flag set, text goes to the left and top.
int AlignmentFlags(unsigned format) {
  int flags = 0;
  if (format & kTextCenter) flags |= Qt::AlignHCenter;
  else if (format & kTextRight) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & kTextVCenter) flags |= Qt::AlignVCenter;
  else if (format & kTextBottom) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  // Wrapping applies only when word break is set and single line is not.
  if ((format & kTextWordBreak) && !(format & kTextSingleLine)) flags |= Qt::TextWordWrap;
  return flags;
}

// Shapes and draws `text` into `r` of `painter` (clipping is the caller's).
void PaintText(QPainter& painter, const QRect& r, const CDuiString& text, UiColor color, const FontSpec& font,
               unsigned format);

// Laid-out text kept as an image of its rectangle, so that repainting a caption (a key cap
// under a changing light) copies pixels instead of shaping the text again. Large rectangles
// are drawn directly. Bounded by count; cleared when full.
struct TextKey {
  CDuiString text;
  UiColor color = 0;
  CDuiString face;
  int size = 0;
  bool bold = false, underline = false, italic = false;
  unsigned format = 0;
  int width = 0, height = 0;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    size_t h = std::hash<CDuiString>{}(k.text) ^ (std::hash<CDuiString>{}(k.face) << 1);
    for (unsigned v : {unsigned(k.color), unsigned(k.size), unsigned(k.bold) | unsigned(k.underline) << 1 | unsigned(k.italic) << 2,
                       k.format, unsigned(k.width), unsigned(k.height)}) {
      h = h * 1000003u ^ v;
    }
    return h;
  }
};
// Entry count limit; when it is reached the cache is cleared before insertion.
constexpr size_t kMaxTextImages = 1024;
std::unordered_map<TextKey, QImage, TextKeyHash>& TextImages() {
  static std::unordered_map<TextKey, QImage, TextKeyHash> cache;
  return cache;
}
// 64K pixels, for example 256x256. Larger rectangles are drawn directly.
constexpr int kMaxTextImagePixels = 64 * 1024;

const QImage* TextImage(const CDuiString& text, UiColor color, const FontSpec& font, unsigned format,
                        const QSize& size) {
  // A null result tells DrawText to shape the text straight onto the painter.
  if (qint64{size.width()} * size.height() > kMaxTextImagePixels) return nullptr;
  auto& cache = TextImages();
  TextKey key{text, color, font.face, font.size, font.bold, font.underline, font.italic, format, size.width(), size.height()};
  if (auto it = cache.find(key); it != cache.end()) return &it->second;
  // Clearing invalidates every pointer returned before.
  if (cache.size() >= kMaxTextImages) cache.clear();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Drawn at the origin of a rect-sized image, so the image bounds clip the text just as
  // DrawText's clip would.
  PaintText(p, QRect(QPoint(0, 0), size), text, color, font, format);
  p.end();
  return &cache.emplace(std::move(key), std::move(image)).first->second;
}

struct FontKeyHash {
  size_t operator()(const FontSpec& f) const {
    return std::hash<CDuiString>{}(f.face) ^ (static_cast<size_t>(f.size) << 3) ^
           (f.bold ? 1 : 0) ^ (f.underline ? 2 : 0) ^ (f.italic ? 4 : 0);
  }
};

}  // namespace

QColor ToQColor(UiColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c), ColorAlpha(c)); }

QString ToQString(const CDuiString& text) { return QString::fromStdWString(text); }

CDuiString FromQString(const QString& text) { return text.toStdWString(); }

void SetDefaultFontFace(const QString& face) {
  g_defaultFace = face;
  TextImages().clear();  // text kept in the old face
}

void ClearImageCache() {
  Images().clear();
  Composed().images.clear();
  Composed().pixels = 0;
  TextImages().clear();
}

QFont ToQFont(const FontSpec& spec) {
  static std::unordered_map<FontSpec, QFont, FontKeyHash> cache;
  auto it = cache.find(spec);
  if (it != cache.end()) return it->second;
  QFont f(spec.face.empty() ? g_defaultFace : ToQString(spec.face));
  // Sizes of zero or below become a 1-pixel font.
  f.setPixelSize(std::max(1, spec.size));
  f.setBold(spec.bold);
  f.setUnderline(spec.underline);
  f.setItalic(spec.italic);
  f.setHintingPreference(QFont::PreferVerticalHinting);
  // Checked before insertion, so the cache holds at most 257 fonts.
  if (cache.size() > 256) cache.clear();
  cache.emplace(spec, f);
  return f;
}

UiSize MeasureTextWithQt(const CDuiString& text, const FontSpec& font, int maxWidth, unsigned format) {
  QFontMetrics fm(ToQFont(font));
  const QString s = ToQString(text);
  // Wrapped measurement needs a positive maxWidth, word break, and no single line flag. The height
  // of 100000 only leaves room for every line.
  if (maxWidth > 0 && (format & kTextWordBreak) && !(format & kTextSingleLine)) {
    QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::TextWordWrap, s);
    return {r.width(), r.height()};
  }
  // Otherwise the text is measured as one line: its advance and the font height.
  return {fm.horizontalAdvance(s), fm.height()};
}

// The hints are set on the caller's painter and stay set after this target is done; the painter
// must outlive the target.
CQtRenderTarget::CQtRenderTarget(QPainter& painter) : painter_(painter) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void CQtRenderTarget::FillRect(const UiRect& rect, UiColor color) {
  if (rect.IsEmpty() || ColorAlpha(color) == 0) return;
  painter_.fillRect(ToQRect(rect), ToQColor(color));
}

void CQtRenderTarget::FillGradient(const UiRect& rect, UiColor from, UiColor to, bool vertical) {
  if (rect.IsEmpty()) return;
  // Vertical gradients run from top to bottom, others from left to right.
  QLinearGradient g(rect.left, rect.top, vertical ? rect.left : rect.right,
                    vertical ? rect.bottom : rect.top);
  g.setColorAt(0, ToQColor(from));
  g.setColorAt(1, ToQColor(to));
  painter_.fillRect(ToQRect(rect), g);
}

void CQtRenderTarget::FillRoundRect(const UiRect& rect, int rx, int ry, UiColor color) {
  if (rect.IsEmpty() || ColorAlpha(color) == 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(ToQRect(rect)), rx, ry);
  painter_.fillPath(path, ToQColor(color));
}

void CQtRenderTarget::DrawBorder(const UiRect& rect, int width, UiColor color, int rx, int ry) {
  if (rect.IsEmpty() || width <= 0 || ColorAlpha(color) == 0) return;
  // Square borders are four filled strips with no stroking.
  if (rx <= 0 && ry <= 0) {
    DrawSideBorders(rect, {width, width, width, width}, color);
    return;
  }
  // A pen is centred on its path, so the path is inset by half the width to keep the stroke inside
  // the rect. With width 2 on 0..100, the path runs 1..99. The radii shrink by the same half.
  const double half = width / 2.0;
  QRectF r(rect.left + half, rect.top + half, rect.Width() - width, rect.Height() - width);
  QPen pen(ToQColor(color), width);
  painter_.save();
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRoundedRect(r, std::max(0.0, rx - half), std::max(0.0, ry - half));
  painter_.restore();
}

void CQtRenderTarget::DrawSideBorders(const UiRect& r, const UiRect& w, UiColor color) {
  if (r.IsEmpty() || ColorAlpha(color) == 0) return;
  const QColor c = ToQColor(color);
  if (w.left > 0) painter_.fillRect(QRect(r.left, r.top, w.left, r.Height()), c);
  if (w.right > 0) painter_.fillRect(QRect(r.right - w.right, r.top, w.right, r.Height()), c);
  // Top and bottom strips span only between the side strips, so corners are not painted twice.
  // This matters because overlapping translucent colour would look darker. With left 2 and right 3
  // on a 100-wide rect, the top strip starts at x 2 and is 95 wide.
  if (w.top > 0) painter_.fillRect(QRect(r.left + w.left, r.top, r.Width() - w.left - w.right, w.top), c);
  if (w.bottom > 0) {
    painter_.fillRect(QRect(r.left + w.left, r.bottom - w.bottom, r.Width() - w.left - w.right, w.bottom), c);
  }
}

void CQtRenderTarget::DrawLine(UiPoint from, UiPoint to, int width, UiColor color) {
  painter_.save();
  painter_.setPen(QPen(ToQColor(color), std::max(1, width)));
  // The half-pixel offset centres the line on pixel centres, so a 1-pixel line covers exactly one
  // row or column.
  painter_.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
  painter_.restore();
}

void CQtRenderTarget::FillEllipse(const UiRect& rect, UiColor color) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToQColor(color));
  painter_.drawEllipse(ToQRect(rect));
  painter_.restore();
}

void CQtRenderTarget::FillPie(const UiRect& rect, double start, double sweep, UiColor color) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToQColor(color));
  // Qt takes angles in sixteenths of a degree, so 90 becomes 1440.
  painter_.drawPie(ToQRect(rect), static_cast<int>(start * 16), static_cast<int>(sweep * 16));
  painter_.restore();
}

void CQtRenderTarget::DrawImage(const ImageDrawSpec& spec) {
  if (spec.dest.IsEmpty() || spec.fade == 0) return;
  const QImage& full = LoadImage(spec.file, spec.mask);
  if (full.isNull()) return;
  // The source part is cut to the image bounds; a part wholly outside the image draws nothing.
  const QRect src = spec.source ? ToQRect(*spec.source).intersected(full.rect()) : full.rect();
  if (src.isEmpty()) return;
  const QRect dst = ToQRect(spec.dest);

  // Tiles take the source size along a tiled axis and the destination size along the other. The
  // clip cuts the last partial tile. Here fade goes through opacity and is not baked into the
  // tint.
  if (spec.xtiled || spec.ytiled) {
    const double oldOpacity = painter_.opacity();
    // Multiplies any opacity already set instead of replacing it.
    painter_.setOpacity(oldOpacity * spec.fade / 255.0);
    const int stepX = spec.xtiled ? src.width() : dst.width();
    const int stepY = spec.ytiled ? src.height() : dst.height();
    painter_.save();
    painter_.setClipRect(dst, Qt::IntersectClip);
    const QImage* image = &full;
    QRect part = src;
    if (spec.tint) {
      image = &TintInto(full, src, spec.tintColor, spec.tintAlpha);
      // The tinted image holds just the part, so its whole rect is the part to draw.
      part = image->rect();
    }
    for (int y = dst.top(); y < dst.top() + dst.height(); y += stepY) {
      for (int x = dst.left(); x < dst.left() + dst.width(); x += stepX) {
        painter_.drawImage(QRect(x, y, stepX, stepY), *image, part);
      }
    }
    painter_.restore();
    painter_.setOpacity(oldOpacity);
    return;
  }

  // The part at the destination's size, then one copy; a tint is applied to that copy.
  const QImage* composed = ComposedImage(full, src, dst.size(), spec);
  // A composed image already has the destination size, so one unscaled copy follows. Without one,
  // the source part has that size too.
  const QImage& sized = composed != nullptr ? *composed : full;
  const QRect part = composed != nullptr ? composed->rect() : src;
  if (spec.tint) {
    // Only the part inside the clip is tinted (a repaint of one key also repaints the edges
    // of its neighbours' glows). The tint's alpha and the fade go into the pixels: the copy
    // then blends at full opacity.
    QRect visible = dst;
    if (painter_.hasClipping()) visible &= painter_.clipBoundingRect().toAlignedRect();
    if (visible.isEmpty()) return;
    // Maps the visible rect into the image's coordinates. With dst at (100,50), part at (0,0) and
    // visible (120,50,30,20), from is (20,0,30,20).
    const QRect from = visible.translated(part.topLeft() - dst.topLeft());
    // Fade is folded into the tint alpha with rounding. For example, tintAlpha 200 with fade 128
    // gives 25727 / 255 = 100.
    const int alpha = (spec.tintAlpha * spec.fade + 127) / 255;
    painter_.drawImage(visible.topLeft(), TintInto(sized, from, spec.tintColor, alpha));
    return;
  }
  // Full fade needs no change of opacity.
  if (spec.fade == 255) {
    painter_.drawImage(dst.topLeft(), sized, part);
    return;
  }
  const double oldOpacity = painter_.opacity();
  painter_.setOpacity(oldOpacity * spec.fade / 255.0);
  painter_.drawImage(dst.topLeft(), sized, part);
  painter_.setOpacity(oldOpacity);
}

void CQtRenderTarget::DrawPixels(const UiRect& dest, int width, int height,
                                 const std::vector<UiColor>& pixels) {
  // Requires at least width*height entries. The QImage wraps the vector's memory at 4 bytes a
  // pixel and is scaled into dest.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4,
               QImage::Format_ARGB32);
  painter_.drawImage(ToQRect(dest), image);
}

namespace {

void PaintText(QPainter& painter, const QRect& r, const CDuiString& text, UiColor color, const FontSpec& font,
               unsigned format) {
  const QFont f = ToQFont(font);
  painter.setFont(f);
  painter.setPen(ToQColor(color));
  QString s = ToQString(text);
  // Eliding to the rect width applies only to unwrapped text.
  if ((format & kTextEndEllipsis) && !(format & kTextWordBreak)) {
    s = QFontMetrics(f).elidedText(s, Qt::ElideRight, r.width());
  }
  painter.drawText(r, AlignmentFlags(format), s);
}

}  // namespace

void CQtRenderTarget::DrawText(const UiRect& rect, const CDuiString& text, UiColor color,
                               const FontSpec& font, unsigned format) {
  if (text.empty() || rect.IsEmpty() || ColorAlpha(color) == 0) return;
  const QRect r = ToQRect(rect);
  // Small captions come from the cache as pixels. The cached image is exactly the rect's size, so
  // no clip is needed.
  if (const QImage* cached = TextImage(text, color, font, format, r.size())) {
    painter_.drawImage(r.topLeft(), *cached);
    return;
  }
  // Text never spills out of its rectangle.
  painter_.save();
  // Intersecting keeps any clip that enclosing code has set.
  painter_.setClipRect(r, Qt::IntersectClip);
  PaintText(painter_, r, text, color, font, format);
  painter_.restore();
}

UiSize CQtRenderTarget::MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                                    unsigned format) {
  return MeasureTextWithQt(text, font, maxWidth, format);
}

void CQtRenderTarget::PushClip(const UiRect& rect, int rx, int ry) {
  painter_.save();
  // depth_ counts this target's own saves, so PopClip cannot restore painter state saved
  // elsewhere.
  ++depth_;
  if (rx > 0 || ry > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(ToQRect(rect)), rx, ry);
    // The first clip replaces the painter's unclipped state; nested clips intersect with the
    // current one.
    painter_.setClipPath(path, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  } else {
    painter_.setClipRect(ToQRect(rect), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
}

void CQtRenderTarget::PopClip() {
  // Pops without a matching PushClip are ignored.
  if (depth_ == 0) return;
  --depth_;
  painter_.restore();
}

}  // namespace lumvey::ui::qt
