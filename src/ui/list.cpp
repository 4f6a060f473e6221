/*
 * Implements the list and its items. CListUI holds a header and a scrolling vertical body as its
 * own children and forwards the item operations to the body, so item indices count body items
 * only. It tracks the selection in m_iCurSel, shifts it on inserts, removes and moves, and keeps
 * each item's index current through Reindex. Items find their list through SetOwner. They ask it
 * for a TListInfoUI (font, padding, item height, header column ranges) when sizing and painting,
 * and pass wheel and key events back through OwnerEvent.
 */
#include "ui/list.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {
namespace {

// Returns the list-item interface of a control, or null for a null control; callers treat null as
// "not a list item".
IListItemUI* AsItem(CControlUI* c) {
  return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}

}  // namespace

// ---- Header ----

CDuiString CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }
void* CListHeaderItemUI::GetInterface(const CDuiString& name) {
  if (name == L"ListHeaderItem") return this;
  return CButtonUI::GetInterface(name);
}

CListHeaderUI::CListHeaderUI() { SetFixedHeight(24); }
CDuiString CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }
void* CListHeaderUI::GetInterface(const CDuiString& name) {
  if (name == L"ListHeader") return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// ---- List ----

CListUI::CListUI() {
  m_pHeader = new CListHeaderUI;
  // Starts hidden; Add shows the header once it has columns.
  m_pHeader->SetVisible(false);
  m_pList = new CVerticalLayoutUI;
  m_pList->EnableScrollBar(true, false);
  // Straight into the children: the container operations of a list act on its items.
  for (CControlUI* part : {static_cast<CControlUI*>(m_pHeader), static_cast<CControlUI*>(m_pList)}) {
    m_items.push_back(part);
    // Sets the list as the part's parent, with no manager.
    part->SetManager(nullptr, this, false);
  }
}

CDuiString CListUI::GetClass() const { return L"ListUI"; }

void* CListUI::GetInterface(const CDuiString& name) {
  if (name == L"List") return this;
  if (name == L"IListOwner") return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

// These are body indices, so index 0 is the first item, not the header.
CControlUI* CListUI::GetItemAt(int index) const { return m_pList->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const { return m_pList->GetItemIndex(control); }
int CListUI::GetCount() const { return m_pList->GetCount(); }

bool CListUI::SetItemIndex(CControlUI* control, int index) {
  // The selected control is remembered by pointer so its index can be found again after the move.
  // For example, moving another item from 5 to 0 turns selection 3 into 4.
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (!m_pList->SetItemIndex(control, index)) return false;
  Reindex();
  m_iCurSel = selected ? GetItemIndex(selected) : -1;
  return true;
}

bool CListUI::Add(CControlUI* control) {
  if (!control) return false;
  if (auto* header = static_cast<CListHeaderUI*>(control->GetInterface(L"ListHeader"))) {
    // A header from the layout replaces the built-in one.
    auto old = std::find(m_items.begin(), m_items.end(), static_cast<CControlUI*>(m_pHeader));
    if (old != m_items.end()) {
      CControlUI* previous = *old;
      m_items.erase(old);
      ReleaseChild(previous, false);
    }
    m_pHeader = header;
    m_items.insert(m_items.begin(), header);
    // With a manager the new header is initialised under it; otherwise only its parent is set.
    if (m_pManager) {
      m_pManager->InitControls(header, this);
    } else {
      header->SetManager(nullptr, this, false);
    }
    NeedUpdate();
    // Shown only when the "header" attribute has not hidden it and it has at least one column.
    m_pHeader->SetVisible(!m_bHeaderHidden && header->GetCount() > 0);
    return true;
  }
  // Column items go into the header, which then shows unless hidden.
  if (control->GetInterface(L"ListHeaderItem")) {
    bool added = m_pHeader->Add(control);
    m_pHeader->SetVisible(!m_bHeaderHidden);
    return added;
  }
  return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
  if (!m_pList->AddAt(control, index)) return false;
  // Each item learns its owner so it can reach the list info and send events back.
  if (IListItemUI* item = AsItem(control)) item->SetOwner(this);
  // An insert at or before the selection moves it one place on; -1 stays -1 because indices start
  // at 0.
  if (m_iCurSel >= index) ++m_iCurSel;
  Reindex();
  return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
  if (!m_pList->RemoveAt(index, doNotDestroy)) return false;
  // Removing the selected item leaves no selection, and nothing else gets selected.
  if (index == m_iCurSel) {
    m_iCurSel = -1;
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  Reindex();
  return true;
}

void CListUI::RemoveAll() {
  m_iCurSel = -1;
  m_pList->RemoveAll();
}

void CListUI::Reindex() {
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    if (IListItemUI* item = AsItem(m_pList->GetItemAt(i))) item->SetIndex(i);
  }
}

TListInfoUI* CListUI::GetListInfo() {
  // Rebuilt on each call from the header items' current left and right x, so the columns follow
  // header layout. With the header hidden the list is empty, and text elements then draw across
  // the whole row.
  m_ListInfo.columns.clear();
  if (m_pHeader->IsVisible()) {
    for (int i = 0; i < m_pHeader->GetCount(); ++i) {
      const UiRect& r = m_pHeader->GetItemAt(i)->GetPos();
      m_ListInfo.columns.emplace_back(r.left, r.right);
    }
  }
  return &m_ListInfo;
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // Reselecting the current index counts as success and sends no notify.
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  if (index >= 0) {
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsItem(control);
    // The target must be a list item that is visible and enabled; otherwise the call returns false
    // and the selection stays.
    if (!item || !control->IsVisible() || !control->IsEnabled()) return false;
  }
  // Both the old and the new item are switched with triggerEvent false, so the list sends the only
  // notify.
  if (IListItemUI* previous = AsItem(GetItemAt(old))) previous->Select(false, false);
  m_iCurSel = index;
  if (index >= 0) {
    AsItem(GetItemAt(index))->Select(true, false);
    EnsureVisible(index);
    if (takeFocus) GetItemAt(index)->SetFocus();
  }
  // wParam is the new index and lParam the old; an index of -1 clears the selection and still
  // notifies.
  if (triggerEvent) SendNotify(notify::kItemSelect, static_cast<WParam>(index), old);
  return true;
}

void CListUI::EnsureVisible(int index) {
  if (CControlUI* control = GetItemAt(index)) m_pList->EnsureVisible(control);
}

void CListUI::StepSelection(int step) {
  // Walks from the neighbour in the step's direction until SelectItem accepts an item; if none
  // does, the selection stays. With no selection, a step of 1 starts at item 0 and a step of -1
  // tries nothing.
  for (int i = m_iCurSel + step; i >= 0 && i < GetCount(); i += step) {
    if (SelectItem(i, false, true)) return;
  }
}

void CListUI::OwnerEvent(TEventUI& event) {
  // Items hand their events up here: the wheel goes to the body, which is what scrolls, and key
  // presses go to the list's navigation. Other event types are dropped.
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    m_pList->DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_KEYDOWN) DoEvent(event);
}

void CListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN) {
    switch (event.chKey) {
      case kKeyUp:
        StepSelection(-1);
        return;
      case kKeyDown:
        StepSelection(1);
        return;
      case kKeyHome:
        // Clearing the index first makes the forward step start at item 0, landing on the first
        // selectable item.
        m_iCurSel = -1;
        StepSelection(1);
        return;
      default:
        break;
    }
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  // List-info attributes are tried first and only need a repaint.
  if (SetListInfoAttribute(m_ListInfo, name, value)) {
    Invalidate();
  } else if (name == L"header") {
    // "hidden" and "false" hide the header, matched without regard to case.
    m_bHeaderHidden = EqualsNoCase(value, L"hidden") || EqualsNoCase(value, L"false");
    m_pHeader->SetVisible(!m_bHeaderHidden && m_pHeader->GetCount() > 0);
  } else if (name == L"vscrollbar" || name == L"hscrollbar" || name == L"scrollthumbcolor" ||
             name == L"scrolltrackcolor" || name == L"scrollbarsize") {
    // Scroll attributes belong to the body, which is what scrolls; the name is forwarded as given.
    m_pList->SetAttribute(rawName, value);
  } else if (name == L"childpadding") {
    // Child padding spaces the items, which are the body's children.
    m_pList->SetAttribute(rawName, value);
  } else {
    CVerticalLayoutUI::SetAttribute(rawName, value);
  }
}

CDuiString CListExUI::GetClass() const { return L"ListExUI"; }
void* CListExUI::GetInterface(const CDuiString& name) {
  if (name == L"ListEx") return this;
  return CListUI::GetInterface(name);
}

// ---- Elements ----

CDuiString CListElementUI::GetClass() const { return L"ListElementUI"; }

void* CListElementUI::GetInterface(const CDuiString& name) {
  if (name == L"ListItem") return static_cast<IListItemUI*>(this);
  if (name == L"ListElement") return this;
  return CControlUI::GetInterface(name);
}

bool CListElementUI::Select(bool select, bool triggerEvent) {
  return SelectItemState(*this, select, triggerEvent);
}

UiSize CListElementUI::EstimateSize(UiSize available) {
  UiSize size = CControlUI::EstimateSize(available);
  // An item without a height of its own takes the owner's item height, or 24 when it has no owner,
  // scaled.
  if (size.cy == 0) {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    size.cy = Scale(info ? info->nItemHeight : 24);
  }
  return size;
}

void CListElementUI::DoEvent(TEventUI& event) {
  // Events that HandleItemEvent does not take go on to the plain control.
  if (!HandleItemEvent(*this, event)) CControlUI::DoEvent(event);
}

void CListElementUI::PaintBkColor(IRenderTarget& rt) {
  CControlUI::PaintBkColor(rt);
  PaintItemBackground(*this, rt);
}

CDuiString CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

void* CListLabelElementUI::GetInterface(const CDuiString& name) {
  if (name == L"ListLabelElement") return this;
  return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::PaintText(IRenderTarget& rt) {
  CDuiString text = GetText();
  if (text.empty()) return;
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  // The local fallback lives to the end of the function, so `info` may point at it while drawing.
  TListInfoUI fallback;
  if (!info) info = &fallback;
  // Without a manager the default FontSpec is used.
  FontSpec font = m_pManager ? m_pManager->GetFont(info->nFont) : FontSpec{};
  rt.DrawText(m_rcItem.Deflate(Scale(info->rcTextPadding)), text, ItemTextColor(*this), font,
              info->uTextStyle);
}

CDuiString CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }

void* CListTextElementUI::GetInterface(const CDuiString& name) {
  if (name == L"ListTextElement") return this;
  return CListLabelElementUI::GetInterface(name);
}

CDuiString CListTextElementUI::GetText(int column) const {
  // Columns out of range read as empty.
  if (column < 0 || column >= static_cast<int>(m_texts.size())) return {};
  return m_texts[column];
}

void CListTextElementUI::SetText(int column, const CDuiString& text) {
  // Negative columns and columns above 1000 are ignored. Growing the vector fills any skipped
  // columns with empty strings.
  if (column < 0 || column > 1000) return;
  if (column >= static_cast<int>(m_texts.size())) m_texts.resize(column + 1);
  m_texts[column] = text;
  Invalidate();
}

void CListTextElementUI::PaintText(IRenderTarget& rt) {
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  // Without header columns, the first column text fills the row; with no column texts at all, the
  // plain label text is drawn instead.
  if (!info || info->columns.empty()) {
    if (m_texts.empty()) {
      CListLabelElementUI::PaintText(rt);
    } else {
      TListInfoUI fallback;
      const TListInfoUI& i = info ? *info : fallback;
      FontSpec font = m_pManager ? m_pManager->GetFont(i.nFont) : FontSpec{};
      rt.DrawText(m_rcItem.Deflate(Scale(i.rcTextPadding)), m_texts[0], ItemTextColor(*this), font,
                  i.uTextStyle);
    }
    return;
  }
  FontSpec font = m_pManager ? m_pManager->GetFont(info->nFont) : FontSpec{};
  // Each text is drawn in its header column's x range and the row's y range. Texts past the last
  // column, and columns past the last text, are not drawn.
  for (size_t c = 0; c < info->columns.size() && c < m_texts.size(); ++c) {
    UiRect cell{info->columns[c].first, m_rcItem.top, info->columns[c].second, m_rcItem.bottom};
    rt.DrawText(cell.Deflate(Scale(info->rcTextPadding)), m_texts[c], ItemTextColor(*this), font,
                info->uTextStyle);
  }
}

CDuiString CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

void* CListContainerElementUI::GetInterface(const CDuiString& name) {
  if (name == L"ListItem") return static_cast<IListItemUI*>(this);
  if (name == L"ListContainerElement") return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Select(bool select, bool triggerEvent) {
  return SelectItemState(*this, select, triggerEvent);
}

UiSize CListContainerElementUI::EstimateSize(UiSize available) {
  UiSize size = CControlUI::EstimateSize(available);
  if (size.cy == 0) {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // Same height rule as CListElementUI: the owner's item height, or 24 without an owner, scaled.
    size.cy = Scale(info ? info->nItemHeight : 24);
  }
  return size;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  if (!HandleItemEvent(*this, event)) CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(IRenderTarget& rt) {
  CHorizontalLayoutUI::PaintBkColor(rt);
  PaintItemBackground(*this, rt);
}

}  // namespace lumvey::ui
