/*
 * Implements a drop-down selector. Its items are children of the combo container, but they are
 * laid out, painted and hit-tested only inside the popup rectangle below or above the combo, which
 * the paint manager drives through the IPopupOwnerUI methods. m_iCurSel holds the selected index,
 * with -1 for none, and is kept in step with insertions and removals; Reindex keeps each item's
 * own index equal to its position. Activate opens or closes the popup through the manager, and
 * OnPopupClosed resets the dropped state. SelectItem deselects the old item, selects the new one
 * and can send the select notification.
 */
#include "ui/combo.h"

#include "ui/attribute_values.h"
#include "ui/label.h"

namespace lumvey::ui {
namespace {

IListItemUI* AsItem(CControlUI* c) {
  // Items are found through the interface lookup; controls that are not list items give null and
  // are skipped by selection and indexing.
  return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}

}  // namespace

CComboUI::CComboUI() = default;

CComboUI::~CComboUI() {
  // If this combo's popup is still open in the manager, it is closed before the combo goes away.
  if (m_pManager && m_pManager->GetPopup() == this) m_pManager->ClosePopup();
}

CDuiString CComboUI::GetClass() const { return L"ComboUI"; }

void* CComboUI::GetInterface(const CDuiString& name) {
  if (name == L"Combo") return this;
  // The cast adjusts the pointer to the IListOwnerUI base, which under multiple inheritance can
  // differ from this.
  if (name == L"IListOwner") return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(name);
}

bool CComboUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // The new item reports to this combo as its owner.
  if (IListItemUI* item = AsItem(control)) item->SetOwner(this);
  // An insertion at or before the selection shifts it by one; with no selection (-1) nothing
  // changes, because index is not negative once the base call succeeded.
  if (m_iCurSel >= index) ++m_iCurSel;
  Reindex();
  return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  // Removing the selected item leaves nothing selected; removing an earlier one shifts the index
  // down by one.
  if (index == m_iCurSel) {
    m_iCurSel = -1;
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  Reindex();
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  // The open popup is closed before its items are released.
  if (m_bDropped && m_pManager) m_pManager->ClosePopup();
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

void CComboUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i) {
    if (IListItemUI* item = AsItem(GetItemAt(i))) item->SetIndex(i);
  }
}

CDuiString CComboUI::GetText() const {
  // GetItemAt returns null for -1, so with no selection the combo's own text is shown.
  if (CControlUI* item = GetItemAt(m_iCurSel)) return item->GetText();
  return CControlUI::GetText();
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // Any selection call closes an open list, even when the index is unchanged.
  if (m_bDropped && m_pManager) m_pManager->ClosePopup();
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  if (index >= 0) {
    CControlUI* control = GetItemAt(index);
    // Only a visible, enabled list item can be selected; -1 skips this check and clears the
    // selection.
    if (!AsItem(control) || !control->IsOwnVisible() || !control->IsEnabled()) return false;
  }
  if (IListItemUI* previous = AsItem(GetItemAt(old))) previous->Select(false, false);
  m_iCurSel = index;
  if (IListItemUI* item = AsItem(GetItemAt(index))) item->Select(true, false);
  if (takeFocus) SetFocus();
  Invalidate();
  // wParam is the new index and lParam the old one, so -1 in either means no selection.
  if (triggerEvent) SendNotify(notify::kItemSelect, static_cast<WParam>(index), old);
  return true;
}

void CComboUI::StepSelection(int step) {
  // Walks from the selection in the given direction, skipping hidden or disabled items, and stops
  // at either end without wrapping; from no selection, Down starts at item 0 and Up does nothing.
  for (int i = m_iCurSel + step; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = GetItemAt(i);
    if (c->IsOwnVisible() && c->IsEnabled()) {
      SelectItem(i, false, true);
      return;
    }
  }
}

void CComboUI::OwnerEvent(TEventUI& event) {
  // A press forwarded from an item closes the list; other forwarded events, such as keys, are
  // handled as if sent to the combo.
  if (event.Type == UIEVENT_BUTTONDOWN) {
    if (m_pManager && m_bDropped) m_pManager->ClosePopup();
    return;
  }
  DoEvent(event);
}

// Stored in skin pixels and scaled on read.
UiSize CComboUI::GetDropBoxSize() const { return {Scale(m_szDropBox.cx), Scale(m_szDropBox.cy)}; }

void CComboUI::SetDropBoxSize(UiSize size) {
  m_szDropBox = {std::max(0, size.cx), std::max(0, size.cy)};
}

bool CComboUI::Activate() {
  // If the base refuses, or there is no manager to host the popup, nothing opens.
  if (!CControlUI::Activate() || !m_pManager) return false;
  // Activating while open closes the list, so a click toggles it.
  if (m_bDropped) {
    m_pManager->ClosePopup();
    return true;
  }
  m_bDropped = true;
  // Each opening starts scrolled to the top.
  m_iDropScroll = 0;
  m_pManager->OpenPopup(this);
  SendNotify(notify::kDropDown);
  return true;
}

int CComboUI::ItemHeight(CControlUI* item) {
  int h = item->EstimateSize({m_rcItem.Width(), 0}).cy;
  // An item that reports no height gets the list-info item height.
  return h > 0 ? h : Scale(m_ListInfo.nItemHeight);
}

UiRect CComboUI::GetPopupRect() {
  if (!m_bDropped) return {};
  UiSize box = GetDropBoxSize();
  int content = 0;
  for (CControlUI* item : m_items) {
    if (item->IsOwnVisible()) content += ItemHeight(item);
  }
  // A box height of 0 means no limit; otherwise the list is as tall as its content, up to the box
  // height.
  int height = std::min(content, box.cy > 0 ? box.cy : content);
  int width = box.cx > 0 ? box.cx : m_rcItem.Width();
  UiRect r{m_rcItem.left, m_rcItem.bottom, m_rcItem.left + width, m_rcItem.bottom + height};
  int clientBottom = m_pManager ? m_pManager->GetClientSize().cy : r.bottom;
  // The list opens upward only when it would pass the client bottom and fits above. Example: a
  // combo from 500 to 524 in a client 600 tall with content 150 would end at 674 below; 500 - 150
  // = 350 is not negative, so the list spans 350..500.
  if (r.bottom > clientBottom && m_rcItem.top - height >= 0) {
    r = {m_rcItem.left, m_rcItem.top - height, m_rcItem.left + width, m_rcItem.top};
  }
  return r;
}

void CComboUI::LayoutPopup() {
  UiRect box = GetPopupRect();
  int content = 0;
  for (CControlUI* item : m_items) {
    if (item->IsOwnVisible()) content += ItemHeight(item);
  }
  // Scroll is clamped to the part of the content that does not fit; content 300 in a 150 box
  // allows 0..150.
  m_iDropScroll = std::clamp(m_iDropScroll, 0, std::max(0, content - box.Height()));
  int y = box.top - m_iDropScroll;
  for (CControlUI* item : m_items) {
    if (!item->IsOwnVisible()) continue;
    int h = ItemHeight(item);
    // Items are stacked one under another across the popup's full width, shifted up by the scroll
    // offset.
    item->SetPos({box.left, y, box.right, y + h}, false);
    y += h;
  }
}

void CComboUI::PaintPopup(IRenderTarget& rt) {
  UiRect box = GetPopupRect();
  if (box.IsEmpty()) return;
  // The clip keeps scrolled items from drawing outside the list.
  rt.PushClip(box);
  rt.FillRect(box, m_dwDropBkColor);
  for (CControlUI* item : m_items) {
    if (item->IsOwnVisible() && item->GetPos().Intersects(box)) item->DoPaint(rt, box);
  }
  rt.PopClip();
  // A zero-alpha border colour draws no border.
  if (ColorAlpha(m_dwDropBorderColor)) rt.DrawBorder(box, 1, m_dwDropBorderColor, 0, 0);
}

CControlUI* CComboUI::FindPopupControl(UiPoint point) {
  if (!GetPopupRect().Contains(point)) return nullptr;
  for (CControlUI* item : m_items) {
    // Items that ignore the mouse are passed over.
    if (item->IsOwnVisible() && item->IsMouseEnabled() && item->GetPos().Contains(point)) {
      return item;
    }
  }
  return nullptr;
}

void CComboUI::OnPopupClosed() {
  m_bDropped = false;
  // The pushed look ends with the list.
  m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
  for (CControlUI* item : m_items) {
    // The drop-down is gone: no item stays hot.
    TEventUI leave;
    leave.Type = UIEVENT_MOUSELEAVE;
    leave.pSender = item;
    item->Event(leave);
  }
  Invalidate();
}

CControlUI* CComboUI::FindControl(const FindControlProc& proc, unsigned flags, UiPoint point) {
  // On the window the combo is one control; its items live in the drop-down.
  if (flags & UIFIND_HITTEST) return CControlUI::FindControl(proc, flags, point);
  return CContainerUI::FindControl(proc, flags, point);
}

void CComboUI::SetPos(const UiRect& rect, bool needInvalidate) {
  // Only the combo's own rectangle is set; the container layout is skipped because LayoutPopup
  // places the items.
  CControlUI::SetPos(rect, needInvalidate);
}

void CComboUI::Move(int dx, int dy, bool needInvalidate) {
  CControlUI::Move(dx, dy, needInvalidate);
  // Moving the combo moves the popup, so an open list is laid out again at the new place.
  if (m_bDropped) LayoutPopup();
}

void CComboUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press marks the combo pushed and toggles the list.
      if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
        m_uButtonState |= UISTATE_PUSHED;
        Activate();
      }
      return;
    case UIEVENT_BUTTONUP:
      m_uButtonState &= ~UISTATE_PUSHED;
      Invalidate();
      return;
    // Mouse moves are swallowed, so the container's scroll-bar dragging does not run.
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case kKeyUp:
          StepSelection(-1);
          return;
        case kKeyDown:
          StepSelection(1);
          return;
        case kKeyReturn:
        case kKeyEscape:
          if (m_bDropped && m_pManager) m_pManager->ClosePopup();
          return;
        case kKeySpace:
          Activate();
          return;
        default:
          return;
      }
    case UIEVENT_SCROLLWHEEL:
      if (m_bDropped) {
        // The wheel scrolls the open list; on a closed combo it never changes the value.
        m_iDropScroll += (event.wParam == 1 ? 1 : -1) * Scale(m_ListInfo.nItemHeight);
        LayoutPopup();
        Invalidate();
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      // Hot is set only when enabled, but the repaint happens either way.
      if (IsEnabled()) m_uButtonState |= UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

bool CComboUI::DoPaint(IRenderTarget& rt, const UiRect& paint) { return CControlUI::DoPaint(rt, paint); }

void CComboUI::PaintStatusImage(IRenderTarget& rt) {
  const CDuiString* image = &m_sNormalImage;
  if (!IsEnabled()) {
    if (!m_sDisabledImage.empty()) image = &m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED || m_bDropped) && !m_sPushedImage.empty()) {
    image = &m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty()) {
    image = &m_sHotImage;
  } else if (IsFocused() && !m_sFocusedImage.empty()) {
    image = &m_sFocusedImage;
  }
  DrawImage(rt, *image);
}

void CComboUI::PaintText(IRenderTarget& rt) {
  CDuiString text = GetText();
  if (text.empty()) return;
  // A zero-alpha text colour falls back to the manager's default for the enabled or disabled
  // state.
  UiColor color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if (!ColorAlpha(color) && m_pManager) {
    color = IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
  }
  FontSpec font = m_pManager ? m_pManager->GetFont(m_iFont) : FontSpec{};
  // Text is drawn left-aligned in the padded rectangle, with an ellipsis when it is too long.
  rt.DrawText(m_rcItem.Deflate(Scale(m_rcTextPadding)), text, color, font,
              kTextLeft | kTextVCenter | kTextSingleLine | kTextEndEllipsis);
}

void CComboUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  // List-info attributes are tried first, so they win over any same-named combo attribute.
  if (SetListInfoAttribute(m_ListInfo, name, value)) {
    Invalidate();
  } else if (name == L"dropboxsize") {
    SetDropBoxSize(ParseSize(value));
  } else if (name == L"dropboxbkcolor") {
    // An unparsable background keeps the current colour, while an unparsable border colour becomes
    // 0 and hides the border.
    m_dwDropBkColor = ParseColor(value).value_or(m_dwDropBkColor);
  } else if (name == L"dropboxbordercolor") {
    m_dwDropBorderColor = ParseColor(value).value_or(0);
  } else if (name == L"font") {
    m_iFont = ParseInt(value, -1);
  } else if (name == L"textpadding") {
    m_rcTextPadding = ParseRect(value);
  } else if (name == L"textcolor") {
    m_dwTextColor = ParseColor(value).value_or(0);
  } else if (name == L"disabledtextcolor") {
    m_dwDisabledTextColor = ParseColor(value).value_or(0);
  } else if (name == L"normalimage") {
    m_sNormalImage = value;
  } else if (name == L"hotimage") {
    m_sHotImage = value;
  } else if (name == L"pushedimage") {
    m_sPushedImage = value;
  } else if (name == L"focusedimage") {
    m_sFocusedImage = value;
  } else if (name == L"disabledimage") {
    m_sDisabledImage = value;
  } else if (name == L"selectedid") {
    int index = ParseInt(value, -1);
    // An out-of-range index is ignored, and a valid one is selected without a notification.
    if (index >= 0 && index < GetCount()) SelectItem(index, false, false);
  } else {
    CContainerUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
