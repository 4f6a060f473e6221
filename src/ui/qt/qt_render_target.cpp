#include "ui/qt/qt_render_target.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QTextLayout>
#include <unordered_map>

namespace lumvey::ui::qt {
namespace {

QString g_defaultFace = QStringLiteral("Noto Sans");

// Decoded images by file (and mask colour), and tinted images by file, part and colour.
// The tinted cache is bounded: a page of LED keys asks for a few hundred colours at most.
constexpr int kMaxTintedImages = 2048;
QHash<QString, QImage>& Images() {
  static QHash<QString, QImage> cache;
  return cache;
}
QHash<QString, QImage>& Tinted() {
  static QHash<QString, QImage> cache;
  return cache;
}

const QImage& LoadImage(const CDuiString& file, std::optional<UiColor> mask) {
  QString key = ToQString(file);
  if (mask) key += QLatin1Char('#') + QString::number(*mask & 0xFFFFFF, 16);
  auto it = Images().find(key);
  if (it != Images().end()) return *it;
  QImage image(ToQString(file));
  if (!image.isNull()) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask) {
      const QRgb m = *mask & 0xFFFFFF;
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          if ((line[x] & 0xFFFFFF) == m && qAlpha(line[x]) == 255) line[x] = 0;
        }
      }
    }
  }
  return *Images().insert(key, image);
}

// The part `src` of the image, its shape (its alpha) filled with one colour. The part is cut
// out only when the cache does not have it yet: a lit key asks for it every frame.
const QImage& TintedImage(const QImage& full, const QRect& src, const QString& key, UiColor color) {
  auto it = Tinted().find(key);
  if (it != Tinted().end()) return *it;
  if (Tinted().size() >= kMaxTintedImages) Tinted().clear();
  const QImage source = full.copy(src);
  QImage tinted(source.size(), QImage::Format_ARGB32_Premultiplied);
  tinted.fill(ToQColor(0xFF000000 | color));
  QPainter p(&tinted);
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, source);
  p.end();
  return *Tinted().insert(key, tinted);
}

QRect ToQRect(const UiRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

int AlignmentFlags(unsigned format) {
  int flags = 0;
  if (format & kTextCenter) flags |= Qt::AlignHCenter;
  else if (format & kTextRight) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & kTextVCenter) flags |= Qt::AlignVCenter;
  else if (format & kTextBottom) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if ((format & kTextWordBreak) && !(format & kTextSingleLine)) flags |= Qt::TextWordWrap;
  return flags;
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

void SetDefaultFontFace(const QString& face) { g_defaultFace = face; }

void ClearImageCache() {
  Images().clear();
  Tinted().clear();
}

QFont ToQFont(const FontSpec& spec) {
  static std::unordered_map<FontSpec, QFont, FontKeyHash> cache;
  auto it = cache.find(spec);
  if (it != cache.end()) return it->second;
  QFont f(spec.face.empty() ? g_defaultFace : ToQString(spec.face));
  f.setPixelSize(std::max(1, spec.size));
  f.setBold(spec.bold);
  f.setUnderline(spec.underline);
  f.setItalic(spec.italic);
  f.setHintingPreference(QFont::PreferVerticalHinting);
  if (cache.size() > 256) cache.clear();
  cache.emplace(spec, f);
  return f;
}

UiSize MeasureTextWithQt(const CDuiString& text, const FontSpec& font, int maxWidth, unsigned format) {
  QFontMetrics fm(ToQFont(font));
  const QString s = ToQString(text);
  if (maxWidth > 0 && (format & kTextWordBreak) && !(format & kTextSingleLine)) {
    QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::TextWordWrap, s);
    return {r.width(), r.height()};
  }
  return {fm.horizontalAdvance(s), fm.height()};
}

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
  if (rx <= 0 && ry <= 0) {
    DrawSideBorders(rect, {width, width, width, width}, color);
    return;
  }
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
  if (w.top > 0) painter_.fillRect(QRect(r.left + w.left, r.top, r.Width() - w.left - w.right, w.top), c);
  if (w.bottom > 0) {
    painter_.fillRect(QRect(r.left + w.left, r.bottom - w.bottom, r.Width() - w.left - w.right, w.bottom), c);
  }
}

void CQtRenderTarget::DrawLine(UiPoint from, UiPoint to, int width, UiColor color) {
  painter_.save();
  painter_.setPen(QPen(ToQColor(color), std::max(1, width)));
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
  painter_.drawPie(ToQRect(rect), static_cast<int>(start * 16), static_cast<int>(sweep * 16));
  painter_.restore();
}

void CQtRenderTarget::DrawImage(const ImageDrawSpec& spec) {
  if (spec.dest.IsEmpty() || spec.fade == 0) return;
  const QImage& full = LoadImage(spec.file, spec.mask);
  if (full.isNull()) return;
  QRect src = spec.source ? ToQRect(*spec.source).intersected(full.rect()) : full.rect();
  if (src.isEmpty()) return;

  const QImage* image = &full;
  if (spec.tint) {
    const QString key = ToQString(spec.file) + QLatin1Char('|') + QString::number(src.x()) +
                        QLatin1Char(',') + QString::number(src.y()) + QLatin1Char(',') +
                        QString::number(src.width()) + QLatin1Char(',') +
                        QString::number(src.height()) + QLatin1Char('|') +
                        QString::number(spec.tintColor & 0xFFFFFF, 16) +
                        (spec.mask ? QLatin1String("m") : QLatin1String(""));
    image = &TintedImage(full, src, key, spec.tintColor);
    src = image->rect();
  }

  const double opacity = (spec.fade / 255.0) * (spec.tint ? spec.tintAlpha / 255.0 : 1.0);
  const double oldOpacity = painter_.opacity();
  painter_.setOpacity(oldOpacity * opacity);
  const QRect dst = ToQRect(spec.dest);

  if (spec.xtiled || spec.ytiled) {
    const int stepX = spec.xtiled ? src.width() : dst.width();
    const int stepY = spec.ytiled ? src.height() : dst.height();
    painter_.save();
    painter_.setClipRect(dst, Qt::IntersectClip);
    for (int y = dst.top(); y < dst.top() + dst.height(); y += stepY) {
      for (int x = dst.left(); x < dst.left() + dst.width(); x += stepX) {
        painter_.drawImage(QRect(x, y, stepX, stepY), *image, src);
      }
    }
    painter_.restore();
  } else if (spec.corner == UiRect{} ) {
    painter_.drawImage(dst, *image, src);
  } else {
    // Nine pieces: corners keep their size, edges stretch one way, the centre both.
    const UiRect c = spec.corner;
    UiRect dc = spec.destCorner;
    if (dc == UiRect{}) dc = c;
    const int sx[4] = {src.left(), src.left() + c.left, src.left() + src.width() - c.right, src.left() + src.width()};
    const int sy[4] = {src.top(), src.top() + c.top, src.top() + src.height() - c.bottom, src.top() + src.height()};
    const int dx[4] = {dst.left(), dst.left() + dc.left, dst.left() + dst.width() - dc.right, dst.left() + dst.width()};
    const int dy[4] = {dst.top(), dst.top() + dc.top, dst.top() + dst.height() - dc.bottom, dst.top() + dst.height()};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (spec.hole && row == 1 && col == 1) continue;
        QRect s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
        QRect d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
        if (s.width() <= 0 || s.height() <= 0 || d.width() <= 0 || d.height() <= 0) continue;
        painter_.drawImage(d, *image, s);
      }
    }
  }
  painter_.setOpacity(oldOpacity);
}

void CQtRenderTarget::DrawPixels(const UiRect& dest, int width, int height,
                                 const std::vector<UiColor>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4,
               QImage::Format_ARGB32);
  painter_.drawImage(ToQRect(dest), image);
}

void CQtRenderTarget::DrawText(const UiRect& rect, const CDuiString& text, UiColor color,
                               const FontSpec& font, unsigned format) {
  if (text.empty() || rect.IsEmpty() || ColorAlpha(color) == 0) return;
  const QFont f = ToQFont(font);
  painter_.setFont(f);
  painter_.setPen(ToQColor(color));
  QString s = ToQString(text);
  const QRect r = ToQRect(rect);
  if ((format & kTextEndEllipsis) && !(format & kTextWordBreak)) {
    s = QFontMetrics(f).elidedText(s, Qt::ElideRight, r.width());
  }
  // Text never spills out of its rectangle.
  painter_.save();
  painter_.setClipRect(r, Qt::IntersectClip);
  painter_.drawText(r, AlignmentFlags(format), s);
  painter_.restore();
}

UiSize CQtRenderTarget::MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                                    unsigned format) {
  return MeasureTextWithQt(text, font, maxWidth, format);
}

void CQtRenderTarget::PushClip(const UiRect& rect, int rx, int ry) {
  painter_.save();
  ++depth_;
  if (rx > 0 || ry > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(ToQRect(rect)), rx, ry);
    painter_.setClipPath(path, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  } else {
    painter_.setClipRect(ToQRect(rect), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
}

void CQtRenderTarget::PopClip() {
  if (depth_ == 0) return;
  --depth_;
  painter_.restore();
}

}  // namespace lumvey::ui::qt
