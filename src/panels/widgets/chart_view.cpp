/*
 * Keeps a list of named values, none below zero, and paints them either as pie slices or as
 * labelled columns, as the "view" attribute chooses. Add and RemoveAll change the list and
 * repaint. PaintForeColor sends a non-empty list to PaintPie or PaintHistogram, and each of these
 * returns early when it has nothing to scale against. SetAttribute reads the chart's own
 * attributes and repaints after any of them; every other attribute goes to the base control.
 */
#include "panels/widgets/chart_view.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;

// Slice colours are used in item order and wrap around, so the ninth item takes the first colour
// again.
constexpr UiColor kSliceColors[] = {0xFF3D8BFF, 0xFF45D483, 0xFFFFB340, 0xFFFF4D4D,
                                    0xFFB062FF, 0xFF2EC4D6, 0xFFE85DB0, 0xFF9AA0A8};
constexpr int kLabelHeight = 18;  // skin pixels under each column

}  // namespace

CDuiString CChartViewUI::GetClass() const { return L"ChartViewUI"; }

void* CChartViewUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CControlUI::GetInterface(name);
}

void CChartViewUI::Add(const CDuiString& name, double value) {
  m_items.push_back({name, std::max(0.0, value)});
  Invalidate();
}

void CChartViewUI::RemoveAll() {
  m_items.clear();
  Invalidate();
}

void CChartViewUI::PaintForeColor(IRenderTarget& rt) {
  if (m_items.empty()) return;
  if (m_view == View::kPie) {
    PaintPie(rt);
  } else {
    PaintHistogram(rt);
  }
}

void CChartViewUI::PaintPie(IRenderTarget& rt) {
  double total = 0;
  for (const Item& item : m_items) total += item.value;
  // No pie when every value is 0, which also keeps the division below from dividing by zero.
  if (total <= 0) return;
  // The largest square in the middle of the control.
  const int side = std::min(m_rcItem.Width(), m_rcItem.Height());
  const int left = m_rcItem.left + (m_rcItem.Width() - side) / 2;
  const int top = m_rcItem.top + (m_rcItem.Height() - side) / 2;
  const UiRect disc{left, top, left + side, top + side};
  // Each slice starts where the previous one ended. Values 1 and 3 give total 4, so the first
  // slice sweeps 90° from 90 to 0 and the second sweeps 270° from 0 onward.
  double start = 90.0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const double sweep = m_items[i].value / total * 360.0;
    if (sweep > 0) rt.FillPie(disc, start, -sweep, kSliceColors[i % std::size(kSliceColors)]);
    start -= sweep;
  }
}

void CChartViewUI::PaintHistogram(IRenderTarget& rt) {
  double highest = 0;
  for (const Item& item : m_items) highest = std::max(highest, item.value);
  const int label = Scale(kLabelHeight);
  const int shadow = Scale(m_nShadowImageHeight);
  const int baseline = m_rcItem.bottom - label;
  // The columns may use the height between the top and the baseline, less half the shadow that is
  // centred on the baseline. With top 0, bottom 200, a label of 18 and a shadow of 10 (unscaled),
  // the baseline is 182 and usable is 177.
  const int usable = baseline - shadow / 2 - m_rcItem.top;
  if (usable <= 0) return;
  // Each item gets an equal slot, and the integer division leaves any spare pixels at the right.
  // PaintForeColor has already ruled out an empty list, so this never divides by zero.
  const int slot = m_rcItem.Width() / static_cast<int>(m_items.size());
  // A column is no wider than its slot less 4 scaled pixels, and never narrower than 1.
  const int pillar = std::min(Scale(m_nPillarImageWidth), std::max(1, slot - Scale(4)));
  const FontSpec font = m_pManager ? m_pManager->GetDefaultFont() : FontSpec{};
  for (size_t i = 0; i < m_items.size(); ++i) {
    const int center = m_rcItem.left + slot * static_cast<int>(i) + slot / 2;
    // The highest value fills the usable height. With highest 50 and usable 177, a value of 25
    // gets a column 88 pixels high.
    const int height = highest > 0 ? static_cast<int>(m_items[i].value / highest * usable) : 0;
    if (shadow > 0 && !m_sShadowImage.empty()) {
      DrawImage(rt, m_sShadowImage, {center - pillar, baseline - shadow / 2, center + pillar,
                                     baseline + shadow / 2});
    }
    const UiRect column{center - pillar / 2, baseline - height, center + pillar / 2, baseline};
    if (height > 0) {
      if (!m_sPillarImage.empty()) {
        DrawImage(rt, m_sPillarImage, column);
      } else if (ColorAlpha(m_dwForeColor)) {
        rt.FillRect(column, m_dwForeColor);
      } else {
        rt.FillRect(column, kSliceColors[0]);
      }
    }
    rt.DrawText({center - slot / 2, baseline, center + slot / 2, m_rcItem.bottom}, m_items[i].name,
                m_dwTextColor, font, kTextCenter | kTextVCenter | kTextSingleLine | kTextEndEllipsis);
  }
}

void CChartViewUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"view") {
    // "histpgram" is how the layouts spell it; "histogram" is accepted too.
    m_view = EqualsNoCase(value, L"histpgram") || EqualsNoCase(value, L"histogram") ? View::kHistogram
                                                                                    : View::kPie;
  } else if (name == L"shadowimage") {
    m_sShadowImage = value;
  } else if (name == L"shadowimageheight") {
    // A negative height becomes 0, and with 0 no shadow is drawn.
    m_nShadowImageHeight = std::max(0, ParseInt(value));
  } else if (name == L"pillarimage") {
    m_sPillarImage = value;
  } else if (name == L"pillarimagewidth") {
    // A pillar is always at least 1 pixel wide.
    m_nPillarImageWidth = std::max(1, ParseInt(value, 24));
  } else if (name == L"textcolor") {
    // An unreadable colour keeps the previous text colour.
    m_dwTextColor = ParseColor(value).value_or(m_dwTextColor);
  } else if (name == L"showhtml") {
    // Markup in the names is not interpreted; the attribute is accepted for old layouts.
  } else {
    CControlUI::SetAttribute(rawName, value);
    return;
  }
  Invalidate();
}

}  // namespace lumvey::panels
