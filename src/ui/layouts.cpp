/*
 * Lays out the children of four containers: a column, a row, a tile grid and a tab stack. The
 * column and row layouts store their rectangle in SetPos and then call LayoutLinear. LayoutLinear
 * estimates each visible child, fixes the sized ones, and shares the leftover length among the
 * stretching ones. It then applies alignment, places each child with SetPos and hands the total
 * extent to ProcessScrollBar. The tile layout does the same in rows of equal cells. The tab layout
 * keeps m_iCurSel in step with inserts and removals so that the selected page is the visible one,
 * and it parks a "selectedid" that arrives before its pages in m_iInitSel.
 */
#include "ui/layouts.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {
namespace {

// One child of a linear layout, seen along the main axis ("length") and across it.
struct Slot {
  CControlUI* control;
  UiRect padding;
  int length;        // 0 while it stretches
  int minLength;
  int maxLength;
  int across;        // 0: stretch across
  int minAcross;
  int maxAcross;
  // Stays true until the child gets a share of the free length; it is set only for children whose
  // estimated main-axis length is zero or less.
  bool stretch;
};

}  // namespace

// Shared body of the column and row layouts; `vertical` chooses whether height or width is the
// main axis. It reads ContentRect, so the caller must have stored the new rectangle first.
void CContainerUI::LayoutLinear(bool vertical) {
  const UiRect content = ContentRect();
  const int available = vertical ? content.Height() : content.Width();
  const int availableAcross = vertical ? content.Width() : content.Height();
  const int gap = GetChildPadding();

  std::vector<Slot> slots;
  int fixedTotal = 0;
  for (CControlUI* item : m_items) {
    if (!item->IsVisible()) continue;
    // Floating children are placed on their own by SetFloatPos and take no slot, no length and no
    // gap.
    if (item->IsFloat()) {
      SetFloatPos(item);
      continue;
    }
    Slot s{item, item->GetPadding(), 0, 0, 0, 0, 0, 0, false};
    // Every child is estimated against the whole content area, not against the space left after
    // the earlier children.
    UiSize size = item->EstimateSize({content.Width(), content.Height()});
    if (vertical) {
      s.length = size.cy;
      s.minLength = item->GetMinHeight();
      s.maxLength = item->GetMaxHeight();
      s.across = size.cx;
      s.minAcross = item->GetMinWidth();
      s.maxAcross = item->GetMaxWidth();
      // Main-axis padding always counts as fixed, even for children that stretch.
      fixedTotal += s.padding.top + s.padding.bottom;
    } else {
      s.length = size.cx;
      s.minLength = item->GetMinWidth();
      s.maxLength = item->GetMaxWidth();
      s.across = size.cy;
      s.minAcross = item->GetMinHeight();
      s.maxAcross = item->GetMaxHeight();
      fixedTotal += s.padding.left + s.padding.right;
    }
    // std::clamp needs the low bound to be no higher than the high one, so a maximum below the
    // minimum is raised to it and the minimum wins.
    s.maxLength = std::max(s.maxLength, s.minLength);
    s.maxAcross = std::max(s.maxAcross, s.minAcross);
    // A positive estimate is a fixed length and a zero one means stretch. For example, an estimate
    // of 300 with minimum 50 and maximum 200 becomes 200.
    if (s.length > 0) {
      s.length = std::clamp(s.length, s.minLength, s.maxLength);
      fixedTotal += s.length;
    } else {
      s.stretch = true;
    }
    slots.push_back(s);
  }
  // Gaps sit only between slots: three slots with a child padding of 5 add 10.
  if (slots.size() > 1) fixedTotal += gap * static_cast<int>(slots.size() - 1);

  // Share the free length among stretching children; one that hits its minimum or
  // maximum keeps that and the rest is shared again.
  int free = std::max(0, available - fixedTotal);
  // Each round offers every stretching child free / count. Children whose bounds exclude that
  // share take the clamped value and leave the pool, and the round repeats on what remains.
  // Example: free 100 with two stretchers, one of minimum 70. The share of 50 fixes that one at
  // 70, leaving free 30, and in the next round the other gets 30.
  while (true) {
    int count = 0;
    for (const Slot& s : slots) count += s.stretch ? 1 : 0;
    if (count == 0) break;
    int share = free / count;
    bool settled = true;
    for (Slot& s : slots) {
      if (!s.stretch) continue;
      if (share < s.minLength || share > s.maxLength) {
        s.length = std::clamp(share, s.minLength, s.maxLength);
        s.stretch = false;
        free = std::max(0, free - s.length);
        settled = false;
      }
    }
    if (settled) {
      // Integer division leaves up to count-1 pixels over, handed out one each to the first
      // stretchers in order. Example: free 100 over three stretchers gives share 33 and remainder
      // 1, so the lengths are 34, 33 and 33.
      int remainder = free - share * count;
      for (Slot& s : slots) {
        if (!s.stretch) continue;
        s.length = share + (remainder > 0 ? 1 : 0);
        if (remainder > 0) --remainder;
        s.stretch = false;
      }
      break;
    }
  }

  // Recomputed from the final lengths. It can exceed `available` when fixed lengths or minimums
  // overflow; then no alignment shift applies and the scroll extent grows instead.
  int total = 0;
  for (const Slot& s : slots) {
    total += s.length + (vertical ? s.padding.top + s.padding.bottom
                                  : s.padding.left + s.padding.right);
  }
  if (slots.size() > 1) total += gap * static_cast<int>(slots.size() - 1);

  // Children shorter than the container together are placed by the alignment.
  int pos = vertical ? content.top : content.left;
  // For a column the main axis follows childvalign and the cross axis follows childalign; for a
  // row the two swap.
  unsigned mainAlign = vertical ? m_uChildVAlign : m_uChildAlign;
  if (total < available) {
    // Example: with available 300 and total 200, centring adds 50, while bottom or right alignment
    // adds 100.
    if (mainAlign & (vertical ? kTextVCenter : kTextCenter)) pos += (available - total) / 2;
    if (mainAlign & (vertical ? kTextBottom : kTextRight)) pos += available - total;
  }
  unsigned crossAlign = vertical ? m_uChildAlign : m_uChildVAlign;

  for (const Slot& s : slots) {
    int leadPad = vertical ? s.padding.top : s.padding.left;
    int trailPad = vertical ? s.padding.bottom : s.padding.right;
    int crossLead = vertical ? s.padding.left : s.padding.top;
    int crossTrail = vertical ? s.padding.right : s.padding.bottom;
    int room = std::max(0, availableAcross - crossLead - crossTrail);
    // A zero cross size stretches to the room left after cross padding, and the result is still
    // clamped to the child's minimum and maximum.
    int across = s.across > 0 ? s.across : room;
    across = std::clamp(across, s.minAcross, s.maxAcross);
    int crossStart = (vertical ? content.left : content.top) + crossLead;
    if (across < room) {
      if (crossAlign & (vertical ? kTextCenter : kTextVCenter)) crossStart += (room - across) / 2;
      if (crossAlign & (vertical ? kTextRight : kTextBottom)) crossStart += room - across;
    }
    // Each child starts after its own lead padding; the next one starts after this child's trail
    // padding plus the gap.
    int start = pos + leadPad;
    UiRect r = vertical ? UiRect{crossStart, start, crossStart + across, start + s.length}
                        : UiRect{start, crossStart, start + s.length, crossStart + across};
    s.control->SetPos(r, false);
    pos = start + s.length + trailPad + gap;
  }
  // The extent covers the whole flow along the main axis and the full cross size, so scrolling
  // follows any overflow.
  UiSize extent = vertical ? UiSize{availableAcross, total} : UiSize{total, availableAcross};
  ProcessScrollBar(extent);
}

// ---- Vertical ----

CDuiString CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const CDuiString& name) {
  if (name == L"VerticalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(const UiRect& rect, bool needInvalidate) {
  // The rectangle must be stored before LayoutLinear reads ContentRect from it.
  CControlUI::SetPos(rect, needInvalidate);
  LayoutLinear(true);
}

UiSize CVerticalLayoutUI::EstimateSize(UiSize available) {
  // Takes CControlUI's estimate directly, skipping any CContainerUI override.
  return CControlUI::EstimateSize(available);
}

// ---- Horizontal ----

CDuiString CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const CDuiString& name) {
  if (name == L"HorizontalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(const UiRect& rect, bool needInvalidate) {
  // The rectangle must be stored before LayoutLinear reads ContentRect from it.
  CControlUI::SetPos(rect, needInvalidate);
  LayoutLinear(false);
}

UiSize CHorizontalLayoutUI::EstimateSize(UiSize available) {
  return CControlUI::EstimateSize(available);
}

// ---- Tile ----

CDuiString CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }

void* CTileLayoutUI::GetInterface(const CDuiString& name) {
  if (name == L"TileLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetColumns(int columns) {
  // Keeping at least one column keeps the divisions in SetPos defined.
  m_nColumns = std::clamp(columns, 1, 1000);
  NeedUpdate();
}

UiSize CTileLayoutUI::GetItemSize() const { return {Scale(m_szItem.cx), Scale(m_szItem.cy)}; }

void CTileLayoutUI::SetItemSize(UiSize size) {
  // Negative sizes become 0, which SetPos treats as "not set".
  m_szItem = {std::max(0, size.cx), std::max(0, size.cy)};
  NeedUpdate();
}

void CTileLayoutUI::SetPos(const UiRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  const UiRect content = ContentRect();
  const int gap = GetChildPadding();
  const UiSize item = GetItemSize();
  int columns = m_nColumns;
  // A set item width replaces the column count with as many cells as fit, with a gap between
  // cells, and never fewer than 1. Example: width 500, gap 10 and item 110 give 510/120 = 4, and
  // 4*110 + 3*10 = 470 fits.
  if (item.cx > 0) columns = std::max(1, (content.Width() + gap) / (item.cx + gap));
  const int cellWidth =
      item.cx > 0 ? item.cx : std::max(0, (content.Width() - gap * (columns - 1)) / columns);

  int column = 0;
  int y = content.top;
  int rowHeight = 0;
  for (CControlUI* child : m_items) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(child);
      continue;
    }
    UiRect pad = child->GetPadding();
    UiSize size = child->EstimateSize({cellWidth, content.Height()});
    // The height is the set item height, else the child's estimate, else the cell width, which
    // makes a square cell.
    int height = item.cy > 0 ? item.cy : (size.cy > 0 ? size.cy : cellWidth);
    int x = content.left + column * (cellWidth + gap);
    UiRect r{x + pad.left, y + pad.top, x + cellWidth - pad.right, y + height - pad.bottom};
    // A child that estimates less than its padded cell keeps its own width, held at the left edge.
    if (size.cx > 0 && size.cx < r.Width()) r.right = r.left + size.cx;
    child->SetPos(r, false);
    rowHeight = std::max(rowHeight, height);
    // A row is as tall as its tallest child, and the next row starts below it plus the gap.
    if (++column == columns) {
      column = 0;
      y += rowHeight + gap;
      rowHeight = 0;
    }
  }
  int total = y - content.top + rowHeight;
  // After a completed row, y already includes a trailing gap, which is taken off here. Two full
  // rows of 50 with gap 10 give 120 - 10 = 110. An empty layout stays at 0.
  if (column == 0 && total > 0) total -= gap;
  ProcessScrollBar({content.Width(), std::max(0, total)});
}

void CTileLayoutUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
  // Names are matched in lower case, but the base class receives the name as given.
  CDuiString n = ToLower(name);
  if (n == L"columns") {
    SetColumns(ParseInt(value, 1));
  } else if (n == L"itemsize") {
    SetItemSize(ParseSize(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// ---- Tab ----

CDuiString CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const CDuiString& name) {
  if (name == L"TabLayout") return this;
  return CContainerUI::GetInterface(name);
}

// Appending goes through AddAt so that the selection bookkeeping lives in one place.
bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // Example: a "selectedid" of 2 is read early. Pages 0 and 1 arrive hidden with no selection,
  // then page 2 becomes current and clears the pending id. With no pending id, the first page
  // added becomes current.
  if (m_iCurSel < 0) {
    // The page named by "selectedid" (or the first page) becomes the shown one.
    if (m_iInitSel < 0 || index == m_iInitSel) {
      m_iCurSel = index;
      m_iInitSel = -1;
    }
  } else if (index <= m_iCurSel) {
    ++m_iCurSel;
  }
  // The new page is shown only if it is the current one.
  control->SetVisible(GetItemIndex(control) == m_iCurSel);
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  // Removing the current page selects the page now at its index, or the last page, without a
  // notify. For example, with three pages, removing current page 2 selects page 1.
  if (index < m_iCurSel) {
    --m_iCurSel;
  } else if (index == m_iCurSel) {
    m_iCurSel = -1;
    if (GetCount() > 0) SelectItem(std::min(index, GetCount() - 1), false);
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  CContainerUI::RemoveAll();
  m_iCurSel = -1;
}

bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
  // An out-of-range index returns false and changes nothing; SetAttribute relies on this to keep
  // the id for later.
  if (index < 0 || index >= GetCount()) return false;
  int old = m_iCurSel;
  m_iCurSel = index;
  // Visibility is set on every page, and a re-layout is requested even when the page stays the
  // same.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedUpdate();
  // The notify goes out only on a real change, and `old` is -1 when no page was shown before.
  if (triggerEvent && old != index) {
    SendNotify(notify::kTabSelect, static_cast<WParam>(index), old);
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool triggerEvent) {
  int index = GetItemIndex(control);
  return index >= 0 && SelectItem(index, triggerEvent);
}

void CTabLayoutUI::SetPos(const UiRect& rect, bool needInvalidate) {
  CContainerUI::SetPos(rect, needInvalidate);
}

void CTabLayoutUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
  if (EqualsNoCase(name, L"selectedid")) {
    int index = ParseInt(value);
    // Children may not exist yet while the builder reads attributes: kept for later.
    if (!SelectItem(index, false)) m_iInitSel = index;
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace lumvey::ui
