/*
 * Implements the item side that lists and combos share. SetListInfoAttribute fills the owner's
 * TListInfoUI from "item..." attributes. CListItemState gives a control of any class an item's
 * index, owner, selected flag and hot flag, its event handling, its background painting and its
 * text colour. Painting and text colour read the owner's TListInfoUI on every call, so a change to
 * it shows at the next repaint. Presses select the item through the owner and send "itemclick",
 * while keys and the wheel are passed to the owner's OwnerEvent.
 */
#include "ui/list_item.h"

#include "ui/attribute_values.h"
#include "ui/label.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

bool SetListInfoAttribute(TListInfoUI& info, const CDuiString& rawName, const CDuiString& value) {
  // Names match without regard to case, so "ItemFont" and "itemfont" set the same field.
  const CDuiString name = ToLower(rawName);
  auto color = [&](UiColor& target) {
    // An unparsable colour becomes 0. Painting and ItemTextColor use a colour only when its alpha
    // is nonzero, so 0 acts as "not set".
    target = ParseColor(value).value_or(0);
    return true;
  };
  if (name == L"itemfont") {
    info.nFont = ParseInt(value, -1);
  } else if (name == L"itemalign") {
    // Only the horizontal alignment bits are cleared and replaced, so the vertical alignment and
    // the other style flags survive. For example, "center" after "right" leaves only the centre
    // bit among the two.
    info.uTextStyle = (info.uTextStyle & ~(kTextCenter | kTextRight)) | ParseHAlign(value);
  } else if (name == L"itemvalign") {
    info.uTextStyle = (info.uTextStyle & ~(kTextVCenter | kTextBottom)) | ParseVAlign(value);
  } else if (name == L"itemendellipsis") {
    info.uTextStyle = ParseBool(value) ? info.uTextStyle | kTextEndEllipsis
                                       : info.uTextStyle & ~kTextEndEllipsis;
  } else if (name == L"itemtextpadding") {
    info.rcTextPadding = ParseRect(value);
  } else if (name == L"itemheight") {
    // An unparsable value gives 24, and anything below 1 is raised to 1, so "0" or "-5" both give
    // 1.
    info.nItemHeight = std::max(1, ParseInt(value, 24));
  } else if (name == L"itemtextcolor") {
    return color(info.dwTextColor);
  } else if (name == L"itembkcolor") {
    return color(info.dwBkColor);
  } else if (name == L"itemselectedtextcolor") {
    return color(info.dwSelectedTextColor);
  } else if (name == L"itemselectedbkcolor") {
    return color(info.dwSelectedBkColor);
  } else if (name == L"itemhottextcolor") {
    return color(info.dwHotTextColor);
  } else if (name == L"itemhotbkcolor") {
    return color(info.dwHotBkColor);
  } else if (name == L"itemdisabledtextcolor") {
    return color(info.dwDisabledTextColor);
  } else if (name == L"itemlinecolor") {
    return color(info.dwLineColor);
  } else if (name == L"itembkimage") {
    info.sBkImage = value;
  } else if (name == L"itemselectedimage") {
    info.sSelectedImage = value;
  } else if (name == L"itemhotimage") {
    info.sHotImage = value;
  } else if (name == L"itemshowhline") {
    info.bShowHLine = ParseBool(value);
  } else if (name == L"itemshowhtml") {
    // accepted, not interpreted
  } else {
    return false;
  }
  return true;
}

bool CListItemState::HandleItemEvent(CControlUI& self, TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      // A right press selects the item just as a left press does, but only the left press is
      // passed on to the owner below.
      if (self.IsEnabled()) {
        Select(true, true);
        if (self.GetManager()) self.GetManager()->SendNotify(&self, notify::kItemClick);
        self.Invalidate();
        // A combo closes its drop-down on any pick, also of the selected item.
        if (m_pOwner && event.Type == UIEVENT_BUTTONDOWN) m_pOwner->OwnerEvent(event);
      }
      // The press is reported as used even when the item is disabled, so it never reaches the
      // caller's own handling.
      return true;
    case UIEVENT_DBLCLICK:
      if (self.IsEnabled() && self.GetManager()) {
        self.GetManager()->SendNotify(&self, notify::kItemActivate);
      }
      return true;
    case UIEVENT_MOUSEENTER:
      if (self.IsEnabled()) {
        m_bHot = true;
        self.Invalidate();
      }
      return true;
    case UIEVENT_MOUSELEAVE:
      // The hot flag is cleared even on a disabled item, so an item disabled while hot does not
      // keep its hot look.
      m_bHot = false;
      self.Invalidate();
      return true;
    case UIEVENT_KEYDOWN:
    case UIEVENT_SCROLLWHEEL:
      if (m_pOwner) {
        m_pOwner->OwnerEvent(event);
        return true;
      }
      // Without an owner, keys and the wheel are left for the caller.
      return false;
    default:
      return false;
  }
}

bool CListItemState::SelectItemState(CControlUI& self, bool select, bool triggerEvent) {
  // A disabled item refuses every change, deselecting included.
  if (!self.IsEnabled()) return false;
  // An unchanged state returns true at once, without telling the owner or repainting.
  if (select == m_bSelected) return true;
  m_bSelected = select;
  // Only selecting is forwarded, with takeFocus false. Deselecting just clears this item's flag.
  if (select && m_pOwner) m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
  self.Invalidate();
  return true;
}

void CListItemState::PaintItemBackground(CControlUI& self, IRenderTarget& rt) {
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  // Without an owner there is no item look, so nothing is painted.
  if (!info) return;
  const UiRect& rc = self.GetPos();
  UiColor bk = info->dwBkColor;
  const CDuiString* image = &info->sBkImage;
  // Selected wins over hot. A state colour replaces dwBkColor only when its alpha is nonzero, and
  // a state image replaces sBkImage only when it is non-empty. For example, a selected item whose
  // dwSelectedBkColor has zero alpha keeps dwBkColor but still draws sSelectedImage if one is set.
  if (m_bSelected) {
    if (ColorAlpha(info->dwSelectedBkColor)) bk = info->dwSelectedBkColor;
    if (!info->sSelectedImage.empty()) image = &info->sSelectedImage;
  } else if (m_bHot && self.IsEnabled()) {
    if (ColorAlpha(info->dwHotBkColor)) bk = info->dwHotBkColor;
    if (!info->sHotImage.empty()) image = &info->sHotImage;
  }
  if (ColorAlpha(bk)) rt.FillRect(rc, bk);
  if (!image->empty()) self.DrawImage(rt, *image);
  if (info->bShowHLine && ColorAlpha(info->dwLineColor)) {
    // The separator is one pixel thick, on the last pixel row of the item.
    rt.DrawLine({rc.left, rc.bottom - 1}, {rc.right, rc.bottom - 1}, 1, info->dwLineColor);
  }
}

UiColor CListItemState::ItemTextColor(const CControlUI& self) const {
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  CPaintManagerUI* pm = self.GetManager();
  // Opaque black is used when the item has no manager.
  UiColor fallback = pm ? pm->GetDefaultFontColor() : 0xFF000000;
  if (!info) return fallback;
  // Disabled takes precedence over selected and hot. The order is dwDisabledTextColor, then the
  // manager's default disabled colour, then the fallback.
  if (!self.IsEnabled()) {
    return ColorAlpha(info->dwDisabledTextColor) ? info->dwDisabledTextColor
                                                 : (pm ? pm->GetDefaultDisabledColor() : fallback);
  }
  // Selected, then hot, then normal, then the fallback; each colour is skipped when its alpha is
  // zero.
  if (m_bSelected && ColorAlpha(info->dwSelectedTextColor)) return info->dwSelectedTextColor;
  if (m_bHot && ColorAlpha(info->dwHotTextColor)) return info->dwHotTextColor;
  return ColorAlpha(info->dwTextColor) ? info->dwTextColor : fallback;
}

}  // namespace lumvey::ui
