/*
 * Implements the text label: font, colours, padding and alignment are kept as fields and style
 * bits that attribute strings set through setters. Setters that can change the size call
 * NeedParentUpdate; those that change only the look call Invalidate. EstimateSize measures the
 * text when auto-sizing is on, and painting draws inside the padded rectangle in a colour chosen
 * by enabled state.
 */
#include "ui/label.h"

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

// Any unrecognised value gives left alignment.
unsigned ParseHAlign(const CDuiString& value) {
  if (EqualsNoCase(value, L"center")) return kTextCenter;
  if (EqualsNoCase(value, L"right")) return kTextRight;
  return kTextLeft;
}

// Any unrecognised value gives vertical centring.
unsigned ParseVAlign(const CDuiString& value) {
  if (EqualsNoCase(value, L"top")) return kTextTop;
  if (EqualsNoCase(value, L"bottom")) return kTextBottom;
  return kTextVCenter;
}

CLabelUI::CLabelUI() = default;

CDuiString CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(const CDuiString& name) {
  if (name == L"Label") return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetFont(int id) {
  m_iFont = id;
  NeedParentUpdate();
}

FontSpec CLabelUI::GetFontSpec() const {
  // Without a paint manager a default FontSpec is used.
  return m_pManager ? m_pManager->GetFont(m_iFont) : FontSpec{};
}

void CLabelUI::SetTextStyle(unsigned style) {
  m_uTextStyle = style;
  Invalidate();
}

void CLabelUI::SetTextColor(UiColor color) {
  m_dwTextColor = color;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(UiColor color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

// Padding is kept in skin pixels and scaled on each read.
UiRect CLabelUI::GetTextPadding() const { return Scale(m_rcTextPadding); }

void CLabelUI::SetTextPadding(const UiRect& padding) {
  m_rcTextPadding = padding;
  NeedParentUpdate();
}

void CLabelUI::SetAutoCalcWidth(bool on) {
  m_bAutoCalcWidth = on;
  NeedParentUpdate();
}

void CLabelUI::SetAutoCalcHeight(bool on) {
  m_bAutoCalcHeight = on;
  NeedParentUpdate();
}

void CLabelUI::SetText(const CDuiString& text) {
  if (text == m_sText) return;
  CControlUI::SetText(text);
  if (m_bAutoCalcWidth || m_bAutoCalcHeight) NeedParentUpdate();
}

UiSize CLabelUI::EstimateSize(UiSize available) {
  UiSize size = CControlUI::EstimateSize(available);
  // Text is measured only for a dimension that auto-calculates and got 0 from the base, so a fixed
  // size still wins.
  if ((m_bAutoCalcWidth && size.cx == 0) || (m_bAutoCalcHeight && size.cy == 0)) {
    UiRect pad = GetTextPadding();
    // Auto width measures unwrapped text (0); otherwise text wraps to available width minus
    // padding: 200 with padding 4 and 4 gives 192.
    int maxWidth = m_bAutoCalcWidth ? 0 : std::max(0, available.cx - pad.left - pad.right);
    UiSize text = m_pManager ? m_pManager->MeasureText(GetText(), GetFontSpec(), maxWidth,
                                                       m_uTextStyle)
                             : EstimateTextSize(GetText(), GetFontSpec());
    if (m_bAutoCalcWidth && size.cx == 0) {
      size.cx = std::clamp(text.cx + pad.left + pad.right, GetMinWidth(), GetMaxWidth());
    }
    if (m_bAutoCalcHeight && size.cy == 0) {
      size.cy = std::clamp(text.cy + pad.top + pad.bottom, GetMinHeight(), GetMaxHeight());
    }
  }
  return size;
}

UiColor CLabelUI::CurrentTextColor() const {
  if (!IsEnabled()) {
    // A colour with zero alpha means unset, falling to the manager's default and then to a fixed
    // colour.
    if (ColorAlpha(m_dwDisabledTextColor) != 0) return m_dwDisabledTextColor;
    return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
  }
  if (ColorAlpha(m_dwTextColor) != 0) return m_dwTextColor;
  return m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000;
}

void CLabelUI::DrawTextInside(IRenderTarget& rt, const CDuiString& text, UiColor color) {
  if (text.empty()) return;
  UiRect rc = m_rcItem.Deflate(GetTextPadding());
  // Padding that leaves no room draws nothing.
  if (rc.IsEmpty()) return;
  rt.DrawText(rc, text, color, GetFontSpec(), m_uTextStyle);
}

void CLabelUI::PaintText(IRenderTarget& rt) { DrawTextInside(rt, GetText(), CurrentTextColor()); }

void CLabelUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"align") {
    SetTextStyle((m_uTextStyle & ~(kTextCenter | kTextRight)) | ParseHAlign(value));
  } else if (name == L"valign") {
    SetTextStyle((m_uTextStyle & ~(kTextVCenter | kTextBottom)) | ParseVAlign(value));
  } else if (name == L"endellipsis") {
    SetTextStyle(ParseBool(value) ? m_uTextStyle | kTextEndEllipsis
                                  : m_uTextStyle & ~kTextEndEllipsis);
  } else if (name == L"wordbreak" || name == L"multiline") {
    // Word break and single line are set as opposites.
    SetTextStyle(ParseBool(value) ? (m_uTextStyle | kTextWordBreak) & ~kTextSingleLine
                                  : (m_uTextStyle & ~kTextWordBreak) | kTextSingleLine);
  } else if (name == L"font") {
    SetFont(ParseInt(value, -1));
  } else if (name == L"textcolor") {
    // An unparsable colour becomes 0, whose zero alpha makes CurrentTextColor use the default.
    SetTextColor(ParseColor(value).value_or(0));
  } else if (name == L"disabledtextcolor") {
    SetDisabledTextColor(ParseColor(value).value_or(0));
  } else if (name == L"textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (name == L"autocalcwidth") {
    SetAutoCalcWidth(ParseBool(value));
  } else if (name == L"autocalcheight") {
    SetAutoCalcHeight(ParseBool(value));
  } else if (name == L"showhtml") {
    // Markup in texts is not interpreted; the attribute is accepted for old layouts.
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
