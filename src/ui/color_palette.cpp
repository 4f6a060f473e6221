/*
 * Implements an HSB colour picker. The selected colour is held only as hue 0..359 and saturation
 * and brightness 0..1000, and is converted to an opaque colour on demand. A press chooses which
 * area is dragged, the palette or the brightness bar. PickAt then maps the pointer to hue and
 * saturation or to brightness, and the release sends a change notification only if the colour
 * differs from the one at press time. Painting draws a cached grid of colours at the current
 * brightness with a ring marker, then a black-to-full-brightness bar with a line at the
 * brightness.
 */
#include "ui/color_palette.h"

#include <algorithm>
#include <cmath>

#include "ui/attribute_values.h"

namespace lumvey::ui {
namespace {

// The palette grid has a fixed resolution whatever the control's size; these dimensions are passed
// to the render target together with the destination rectangle.
constexpr int kPixelsWide = 90;
constexpr int kPixelsHigh = 40;

}  // namespace

UiColor HsbToColor(int hue, int saturation, int brightness) {
  // Hue is wrapped into 0..359 before being scaled to six 60-degree sectors; for example, -30
  // becomes 330, giving h 5.5 and the last sector.
  double h = ((hue % 360) + 360) % 360 / 60.0;
  double s = std::clamp(saturation, 0, 1000) / 1000.0;
  double v = std::clamp(brightness, 0, 1000) / 1000.0;
  int sector = static_cast<int>(h);
  double f = h - sector;
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (sector) {
    // Example: hue 120 at full saturation and brightness gives h 2.0, sector 2 and f 0, so p and t
    // are 0 and the result is opaque pure green.
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
  auto byte = [](double x) { return static_cast<std::uint8_t>(std::lround(x * 255)); };
  return MakeColor(255, byte(r), byte(g), byte(b));
}

void ColorToHsb(UiColor color, int& hue, int& saturation, int& brightness) {
  double r = ColorRed(color) / 255.0, g = ColorGreen(color) / 255.0, b = ColorBlue(color) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double h = 0;
  if (d > 0) {
    if (mx == r) {
      // Ties pick red first; for magenta (255,0,255) this gives 60 times fmod(-1, 6), which is
      // -60, and the line below turns it into 300.
      h = 60 * std::fmod((g - b) / d, 6.0);
    } else if (mx == g) {
      h = 60 * ((b - r) / d + 2);
    } else {
      h = 60 * ((r - g) / d + 4);
    }
  }
  if (h < 0) h += 360;
  // The modulo maps a hue that rounds up to 360 back to 0.
  hue = static_cast<int>(std::lround(h)) % 360;
  // Black has no defined saturation and gets 0.
  saturation = mx > 0 ? static_cast<int>(std::lround(d / mx * 1000)) : 0;
  brightness = static_cast<int>(std::lround(mx * 1000));
}

CColorPaletteUI::CColorPaletteUI() { m_cursor = CursorShape::kCross; }

CDuiString CColorPaletteUI::GetClass() const { return L"ColorPaletteUI"; }

void* CColorPaletteUI::GetInterface(const CDuiString& name) {
  if (name == L"ColorPalette") return this;
  return CControlUI::GetInterface(name);
}

UiColor CColorPaletteUI::GetSelectColor() const {
  return HsbToColor(m_nHue, m_nSaturation, m_nBrightness);
}

void CColorPaletteUI::SetSelectColor(UiColor color) {
  ColorToHsb(color, m_nHue, m_nSaturation, m_nBrightness);
  Invalidate();
}

void CColorPaletteUI::SetBarHeight(int height) {
  // Height is clamped to 0..200 skin pixels; 0 hides the bar and also drops the gap above it, so
  // the palette fills the control.
  m_nBarHeight = std::clamp(height, 0, 200);
  Invalidate();
}

UiRect CColorPaletteUI::BarRect() const {
  return {m_rcItem.left, m_rcItem.bottom - Scale(m_nBarHeight), m_rcItem.right, m_rcItem.bottom};
}

UiRect CColorPaletteUI::PaletteRect() const {
  int gap = m_nBarHeight > 0 ? Scale(4) : 0;
  return {m_rcItem.left, m_rcItem.top, m_rcItem.right,
          std::max(m_rcItem.top, BarRect().top - gap)};
}

void CColorPaletteUI::PickAt(UiPoint point) {
  if (m_nDrag == 1) {
    UiRect p = PaletteRect();
    // The pointer is clamped into the area, so dragging past an edge keeps the end value. Example:
    // a 360-pixel-wide palette maps x 0..359 straight to hue 0..359, and y 0 at the top gives
    // saturation 1000.
    int x = std::clamp(point.x - p.left, 0, std::max(0, p.Width() - 1));
    int y = std::clamp(point.y - p.top, 0, std::max(0, p.Height() - 1));
    m_nHue = p.Width() > 1 ? x * 359 / (p.Width() - 1) : 0;
    m_nSaturation = p.Height() > 1 ? 1000 - y * 1000 / (p.Height() - 1) : 1000;
  } else if (m_nDrag == 2) {
    UiRect b = BarRect();
    int x = std::clamp(point.x - b.left, 0, std::max(0, b.Width() - 1));
    m_nBrightness = b.Width() > 1 ? x * 1000 / (b.Width() - 1) : 1000;
  }
  Invalidate();
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      // The colour at press time is remembered so the release can tell whether anything changed.
      m_dwPressColor = GetSelectColor();
      if (PaletteRect().Contains(event.ptMouse)) {
        m_nDrag = 1;
      } else if (BarRect().Contains(event.ptMouse)) {
        m_nDrag = 2;
      }
      // A press outside both areas leaves m_nDrag at 0, so PickAt only repaints.
      PickAt(event.ptMouse);
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_nDrag) PickAt(event.ptMouse);
      return;
    case UIEVENT_BUTTONUP:
      if (m_nDrag) {
        PickAt(event.ptMouse);
        m_nDrag = 0;
        if (GetSelectColor() != m_dwPressColor) SendNotify(notify::kColorChanged);
      }
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CColorPaletteUI::RebuildPixels() {
  // The grid depends only on brightness, because hue and saturation come from grid position; it is
  // rebuilt only when brightness changed or on first paint.
  if (m_nPixelsBrightness == m_nBrightness && !m_pixels.empty()) return;
  m_pixels.resize(kPixelsWide * kPixelsHigh);
  for (int y = 0; y < kPixelsHigh; ++y) {
    for (int x = 0; x < kPixelsWide; ++x) {
      m_pixels[y * kPixelsWide + x] = HsbToColor(x * 359 / (kPixelsWide - 1),
                                                 1000 - y * 1000 / (kPixelsHigh - 1), m_nBrightness);
    }
  }
  m_nPixelsBrightness = m_nBrightness;
}

void CColorPaletteUI::PaintStatusImage(IRenderTarget& rt) {
  UiRect palette = PaletteRect();
  if (!palette.IsEmpty()) {
    RebuildPixels();
    rt.DrawPixels(palette, kPixelsWide, kPixelsHigh, m_pixels);
    // The marker uses the inverse of PickAt's mapping, so it lands on the picked point.
    int x = palette.left + m_nHue * std::max(0, palette.Width() - 1) / 359;
    int y = palette.top + (1000 - m_nSaturation) * std::max(0, palette.Height() - 1) / 1000;
    int r = Scale(5);
    // The ring is at least one pixel wide even when scaling yields 0.
    rt.DrawBorder({x - r, y - r, x + r, y + r}, Scale(2) > 0 ? Scale(2) : 1, 0xFFFFFFFF, r, r);
  }
  UiRect bar = BarRect();
  if (!bar.IsEmpty()) {
    // The bar runs from black at the left to the current hue and saturation at full brightness on
    // the right, matching PickAt's brightness mapping.
    rt.FillGradient(bar, 0xFF000000, HsbToColor(m_nHue, m_nSaturation, 1000), false);
    int x = bar.left + m_nBrightness * std::max(0, bar.Width() - 1) / 1000;
    rt.FillRect({x - 1, bar.top, x + 2, bar.bottom}, 0xFFFFFFFF);
  }
}

void CColorPaletteUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"barheight") {
    SetBarHeight(ParseInt(value, 12));
  } else if (name == L"selectcolor" || name == L"color") {
    // "color" is an alias for "selectcolor"; an unparsable value leaves the colour unchanged.
    if (auto c = ParseColor(value)) SetSelectColor(*c);
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
