/*
 * Paints a progress value as a ring. PaintBkColor fills a disc; PaintForeColor fills a pie for the
 * value's share of the range and then covers its middle with an inset inner disc. SetAttribute
 * adds "innercolor" to the progress bar's attributes.
 */
#include "panels/widgets/circle_progress.h"

#include <algorithm>

#include "ui/attribute_values.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CCircleProgressUI::GetClass() const { return L"CircleProgressUI"; }

void* CCircleProgressUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CProgressUI::GetInterface(name);
}

double CCircleProgressUI::SweepDegrees() const {
  const double range = static_cast<double>(m_nMax) - m_nMin;
  // With an empty or inverted range the ring is either full or empty, depending on whether the
  // value has reached the max.
  if (range <= 0) return m_nValue >= m_nMax ? 360.0 : 0.0;
  // With min 0, max 200 and value 50, the share is 0.25 and the sweep 90°; a value outside the
  // range is clamped to 0 or 360.
  return std::clamp((static_cast<double>(m_nValue) - m_nMin) / range, 0.0, 1.0) * 360.0;
}

void CCircleProgressUI::PaintBkColor(IRenderTarget& rt) {
  if (ColorAlpha(m_dwBackColor)) rt.FillEllipse(m_rcItem, m_dwBackColor);
}

void CCircleProgressUI::PaintForeColor(IRenderTarget& rt) {
  const double sweep = SweepDegrees();
  // Angles run counter-clockwise from three o'clock: start at twelve, sweep clockwise.
  if (sweep > 0 && ColorAlpha(m_dwForeColor)) rt.FillPie(m_rcItem, 90.0, -sweep, m_dwForeColor);
  const int inset = Scale(kRingWidth);
  // The inner disc is inset by the scaled ring width on every side. A control too small for that
  // gets an empty rectangle and no inner disc.
  const UiRect inner = m_rcItem.Deflate({inset, inset, inset, inset});
  if (!inner.IsEmpty() && ColorAlpha(m_dwInnerColor)) rt.FillEllipse(inner, m_dwInnerColor);
}

void CCircleProgressUI::PaintForeImage(IRenderTarget& rt) {
  // A fore image covers the whole control; the bar's clipping makes no sense on a ring.
  CControlUI::PaintForeImage(rt);
}

void CCircleProgressUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  if (EqualsNoCase(rawName, L"innercolor")) {
    // An unreadable colour becomes 0. It has no alpha, so PaintForeColor then skips the inner disc
    // and the whole pie shows.
    m_dwInnerColor = ParseColor(value).value_or(0);
    Invalidate();
  } else {
    CProgressUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::panels
