/*
 * Implements the base container: an ordered list of child controls, a simple layout and optional
 * vertical and horizontal scroll bars. Whether children are deleted with it depends on the
 * autodestroy and delayed-destroy settings. Layout places each child in the content rectangle, or
 * at its fixed offset when floating. Scrolling moves children by the change in position rather
 * than laying them out again, so m_szScrollPos has to match how far they are shifted.
 * ProcessScrollBar takes a measured content size, decides which bars show and sets the range.
 * FindControl and DoPaint handle floating children after the others, against the whole rectangle
 * instead of the content area.
 */
#include "ui/container.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

CContainerUI::~CContainerUI() {
  // Children go first; each one tells the manager it is gone.
  std::vector<CControlUI*> items;
  items.swap(m_items);
  // Without autodestroy the children are left alive and only dropped from the list.
  if (m_bAutoDestroy) {
    for (CControlUI* item : items) delete item;
  }
}

CDuiString CContainerUI::GetClass() const { return L"ContainerUI"; }

void* CContainerUI::GetInterface(const CDuiString& name) {
  if (name == L"IContainer") return static_cast<IContainerUI*>(this);
  if (name == L"Container") return this;
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  // Out-of-range indices, including -1, give null, which callers use as "no item".
  if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[index];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  int from = GetItemIndex(control);
  if (from < 0 || index < 0 || index >= static_cast<int>(m_items.size())) return false;
  // The target index is the child's final position, counted after it has been taken out.
  m_items.erase(m_items.begin() + from);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // Null, out-of-range and already present controls are refused.
  if (!control || index < 0 || index > GetCount()) return false;
  if (std::find(m_items.begin(), m_items.end(), control) != m_items.end()) return false;
  m_items.insert(m_items.begin() + index, control);
  if (m_pManager) {
    // With a manager the child is initialised through it; otherwise it is only linked to this
    // parent.
    m_pManager->InitControls(control, this);
  } else {
    control->SetManager(nullptr, this, false);
  }
  // A child added to a hidden container is hidden too.
  if (!IsVisible()) control->SetInternVisible(false);
  NeedUpdate();
  return true;
}

void CContainerUI::ReleaseChild(CControlUI* control, bool doNotDestroy) {
  // There are three outcomes: the child is kept alive and detached, queued with the manager for
  // later deletion, or deleted now.
  if (doNotDestroy || !m_bAutoDestroy) {
    control->SetManager(nullptr, nullptr, false);
    return;
  }
  if (m_bDelayedDestroy && m_pManager) {
    m_pManager->AddDelayedCleanup(control);
  } else {
    delete control;
  }
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (!control) return false;
  m_items.erase(m_items.begin() + index);
  ReleaseChild(control, doNotDestroy);
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  // Releasing from a swapped-out copy leaves m_items already empty while the children are deleted.
  for (CControlUI* item : items) ReleaseChild(item, false);
  // With no children left, the scroll position resets to the top-left.
  m_szScrollPos = {};
  NeedUpdate();
}

CControlUI* CContainerUI::FindSubControl(const CDuiString& name) {
  // The container itself is excluded, so only descendants match.
  return FindControl([&](CControlUI* c) { return c != this && c->GetName() == name ? c : nullptr; },
                     UIFIND_ALL);
}

// Stored in skin pixels and scaled on read, like the child padding.
UiRect CContainerUI::GetInset() const { return Scale(m_rcInset); }
void CContainerUI::SetInset(const UiRect& inset) {
  m_rcInset = inset;
  NeedUpdate();
}
int CContainerUI::GetChildPadding() const { return Scale(m_iChildPadding); }
void CContainerUI::SetChildPadding(int padding) {
  // Negative padding is stored as 0.
  m_iChildPadding = std::max(0, padding);
  NeedUpdate();
}
void CContainerUI::SetChildAlign(unsigned align) {
  m_uChildAlign = align;
  NeedUpdate();
}
void CContainerUI::SetChildVAlign(unsigned align) {
  m_uChildVAlign = align;
  NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
  m_bVScrollEnabled = vertical;
  m_bHScrollEnabled = horizontal;
  // Disabling a bar also hides it at once; the next layout decides about the enabled ones.
  if (!vertical) m_bVScrollShown = false;
  if (!horizontal) m_bHScrollShown = false;
  NeedUpdate();
}

void CContainerUI::SetScrollPos(UiSize pos) {
  // The position is clamped to the current range, and nothing moves if it is unchanged.
  pos.cx = std::clamp(pos.cx, 0, m_szScrollRange.cx);
  pos.cy = std::clamp(pos.cy, 0, m_szScrollRange.cy);
  if (pos == m_szScrollPos) return;
  int dx = pos.cx - m_szScrollPos.cx;
  int dy = pos.cy - m_szScrollPos.cy;
  m_szScrollPos = pos;
  // Children are shifted by the change instead of being laid out again. Example: with range 200
  // and position 50, asking for 300 clamps to 200, so dy is 150 and each child moves up 150
  // pixels; floating children stay put.
  for (CControlUI* item : m_items) {
    if (item->IsVisible() && !item->IsFloat()) item->Move(-dx, -dy, false);
  }
  Invalidate();
}

// One line is 30 skin pixels; a page is the content height.
void CContainerUI::LineUp() { SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy - Scale(30)}); }
void CContainerUI::LineDown() { SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy + Scale(30)}); }
void CContainerUI::PageUp() {
  SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy - ContentRect().Height()});
}
void CContainerUI::PageDown() {
  SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy + ContentRect().Height()});
}
void CContainerUI::HomeUp() { SetScrollPos({m_szScrollPos.cx, 0}); }
void CContainerUI::EndDown() { SetScrollPos({m_szScrollPos.cx, m_szScrollRange.cy}); }
void CContainerUI::LineLeft() { SetScrollPos({m_szScrollPos.cx - Scale(30), m_szScrollPos.cy}); }
void CContainerUI::LineRight() { SetScrollPos({m_szScrollPos.cx + Scale(30), m_szScrollPos.cy}); }

void CContainerUI::EnsureVisible(CControlUI* control) {
  if (!control) return;
  UiRect content = ContentRect();
  const UiRect& r = control->GetPos();
  UiSize pos = m_szScrollPos;
  // Scrolls just far enough to bring each edge that lies outside the content area inside it;
  // SetScrollPos then clamps the result to the range.
  if (r.top < content.top) pos.cy -= content.top - r.top;
  if (r.bottom > content.bottom) pos.cy += r.bottom - content.bottom;
  if (r.left < content.left) pos.cx -= content.left - r.left;
  if (r.right > content.right) pos.cx += r.right - content.right;
  SetScrollPos(pos);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Children are linked to the manager before the container itself.
  for (CControlUI* item : m_items) item->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(const FindControlProc& proc, unsigned flags, UiPoint point) {
  // When the flags ask for it, a hidden or disabled container ends the search.
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  const bool hitTest = (flags & UIFIND_HITTEST) != 0;
  if (hitTest && !m_rcItem.Contains(point)) return nullptr;
  // With UIFIND_ME_FIRST the container is tried before its children; during hit tests this happens
  // only if it takes mouse input.
  if ((flags & UIFIND_ME_FIRST) && (!hitTest || m_bMouseEnabled)) {
    if (CControlUI* found = proc(this)) return found;
  }
  bool searchChildren = !hitTest || m_bMouseChildEnabled;
  // During a hit test, a point on a scroll bar never reaches a child.
  if (hitTest && (VScrollBarRect().Contains(point) || HScrollBarRect().Contains(point))) {
    searchChildren = false;
  }
  if (searchChildren) {
    const UiRect content = ContentRect();
    auto visit = [&](CControlUI* item) -> CControlUI* {
      // During hit tests a normal child counts only inside the content area, while a floating
      // child counts anywhere in the container.
      if (hitTest && !(item->IsFloat() ? m_rcItem : content).Contains(point)) return nullptr;
      return item->FindControl(proc, flags, point);
    };
    if (flags & UIFIND_TOP_FIRST) {
      // Floats are drawn last, so they are on top.
      for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 checks floating children and pass 1 the rest, each from last to first, since
        // later children are painted over earlier ones.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
          if ((*it)->IsFloat() != (pass == 0)) continue;
          if (CControlUI* found = visit(*it)) return found;
        }
      }
    } else {
      for (CControlUI* item : m_items) {
        if (CControlUI* found = visit(item)) return found;
      }
    }
  }
  // During a hit test, a container that ignores the mouse is never itself the result, even when
  // nothing inside matched.
  if (hitTest && !m_bMouseEnabled) return nullptr;
  // Under UIFIND_ME_FIRST the container was already tried.
  if (flags & UIFIND_ME_FIRST) return nullptr;
  return proc(this);
}

void CContainerUI::SetVisible(bool visible) {
  // Skipped when unchanged, so children are not visited again.
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Children take intern visibility from the container's resulting visibility, so hiding a parent
  // hides the whole subtree.
  for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

UiRect CContainerUI::ContentRect() const {
  UiRect rc = m_rcItem.Deflate(GetInset());
  // Room for each shown scroll bar is taken from the right or the bottom.
  if (m_bVScrollShown) rc.right -= Scale(m_nScrollBarSize);
  if (m_bHScrollShown) rc.bottom -= Scale(m_nScrollBarSize);
  // The rectangle never turns negative; a bar wider than the control leaves an empty area.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CContainerUI::SetFloatPos(CControlUI* child) {
  UiPoint xy = child->GetFixedXY();
  UiSize size = child->EstimateSize({m_rcItem.Width(), m_rcItem.Height()});
  UiRect r{m_rcItem.left + xy.x, m_rcItem.top + xy.y, 0, 0};
  // A zero estimated size stretches the child to the container's right or bottom edge. Example:
  // fixed x 10 and width 0 in a container from 100 to 300 gives 110..300.
  r.right = size.cx > 0 ? r.left + size.cx : m_rcItem.right;
  r.bottom = size.cy > 0 ? r.top + size.cy : m_rcItem.bottom;
  child->SetPos(r, false);
}

void CContainerUI::SetPos(const UiRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  const UiRect content = ContentRect();
  for (CControlUI* item : m_items) {
    if (!item->IsVisible()) continue;
    if (item->IsFloat()) {
      SetFloatPos(item);
      continue;
    }
    // Each non-floating child gets the whole content area less its own padding, capped by its
    // estimated size, so children overlap from the top-left corner.
    UiRect padding = item->GetPadding();
    UiRect r = content.Deflate(padding);
    UiSize size = item->EstimateSize({r.Width(), r.Height()});
    // Example: with 200 pixels available, an estimate of 80 gives width 80, one of 300 is capped
    // at 200, and 0 keeps the full 200.
    if (size.cx > 0) r.right = r.left + std::min(size.cx, r.Width());
    if (size.cy > 0) r.bottom = r.top + std::min(size.cy, r.Height());
    item->SetPos(r, false);
  }
}

void CContainerUI::Move(int dx, int dy, bool needInvalidate) {
  CControlUI::Move(dx, dy, needInvalidate);
  for (CControlUI* item : m_items) {
    // Visible children move with the container, keeping their offsets.
    if (item->IsVisible()) item->Move(dx, dy, false);
  }
}

void CContainerUI::ProcessScrollBar(UiSize content) {
  UiRect area = ContentRect();
  // The range is the content size minus the visible area, and 0 on a disabled axis. Example:
  // content 500 tall in a 200 area gives a range of 300.
  UiSize range{m_bHScrollEnabled ? std::max(0, content.cx - area.Width()) : 0,
               m_bVScrollEnabled ? std::max(0, content.cy - area.Height()) : 0};
  bool showV = m_bVScrollEnabled && range.cy > 0;
  bool showH = m_bHScrollEnabled && range.cx > 0;
  // Showing or hiding a bar changes the content area, so layout runs once more; m_bScrollProcess
  // stops this from recursing if that layout calls back here.
  if ((showV != m_bVScrollShown || showH != m_bHScrollShown) && !m_bScrollProcess) {
    // The bar takes room from the content: lay out once more with it.
    m_bVScrollShown = showV;
    m_bHScrollShown = showH;
    m_bScrollProcess = true;
    SetPos(m_rcItem, false);
    m_bScrollProcess = false;
    return;
  }
  m_szScrollRange = range;
  // The wanted position is kept, reset to zero to match the fresh layout, then restored clamped to
  // the new range.
  UiSize wanted = m_szScrollPos;
  m_szScrollPos = {};
  // Children were placed for position 0; move them to the kept position.
  SetScrollPos({std::min(wanted.cx, range.cx), std::min(wanted.cy, range.cy)});
}

UiRect CContainerUI::VScrollBarRect() const {
  if (!m_bVScrollShown) return {};
  UiRect inner = m_rcItem.Deflate(GetInset());
  int size = Scale(m_nScrollBarSize);
  // When both bars show, the vertical one stops above the horizontal one, so they do not overlap
  // at the corner.
  return {inner.right - size, inner.top, inner.right,
          inner.bottom - (m_bHScrollShown ? size : 0)};
}

UiRect CContainerUI::HScrollBarRect() const {
  if (!m_bHScrollShown) return {};
  UiRect inner = m_rcItem.Deflate(GetInset());
  int size = Scale(m_nScrollBarSize);
  return {inner.left, inner.bottom - size, inner.right - (m_bVScrollShown ? size : 0),
          inner.bottom};
}

UiRect CContainerUI::VThumbRect() const {
  UiRect bar = VScrollBarRect();
  if (bar.IsEmpty()) return {};
  int visible = ContentRect().Height();
  int track = bar.Height();
  // Thumb length is the track times the visible share, at least 16 skin pixels and at most the
  // track. Example: track 100, visible 100 and range 300 give 100*100/400 = 25, and at position
  // 150 the top sits 75*150/300 = 37 below the bar. 64-bit products avoid overflow, and max(1,
  // ...) avoids division by zero.
  int thumb = std::max(Scale(16), static_cast<int>(static_cast<long long>(track) * visible /
                                                   std::max(1, visible + m_szScrollRange.cy)));
  thumb = std::min(thumb, track);
  int top = bar.top + static_cast<int>(static_cast<long long>(track - thumb) * m_szScrollPos.cy /
                                       std::max(1, m_szScrollRange.cy));
  return {bar.left, top, bar.right, top + thumb};
}

UiRect CContainerUI::HThumbRect() const {
  UiRect bar = HScrollBarRect();
  if (bar.IsEmpty()) return {};
  int visible = ContentRect().Width();
  int track = bar.Width();
  int thumb = std::max(Scale(16), static_cast<int>(static_cast<long long>(track) * visible /
                                                   std::max(1, visible + m_szScrollRange.cx)));
  thumb = std::min(thumb, track);
  // Same mapping as the vertical thumb, along x.
  int left = bar.left + static_cast<int>(static_cast<long long>(track - thumb) * m_szScrollPos.cx /
                                         std::max(1, m_szScrollRange.cx));
  return {left, bar.top, left + thumb, bar.bottom};
}

void CContainerUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SCROLLWHEEL:
      if (m_bVScrollShown) {
        // wParam 1 scrolls forward; vertical scrolling wins when both bars are shown.
        event.wParam == 1 ? LineDown() : LineUp();
        return;
      }
      if (m_bHScrollShown) {
        event.wParam == 1 ? LineRight() : LineLeft();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press on a thumb starts a drag; a press elsewhere on a track pages toward the pointer.
      if (VThumbRect().Contains(event.ptMouse)) {
        m_nScrollDrag = 1;
      } else if (HThumbRect().Contains(event.ptMouse)) {
        m_nScrollDrag = 2;
      } else if (VScrollBarRect().Contains(event.ptMouse)) {
        event.ptMouse.y < VThumbRect().top ? PageUp() : PageDown();
        return;
      } else if (HScrollBarRect().Contains(event.ptMouse)) {
        SetScrollPos({m_szScrollPos.cx + (event.ptMouse.x < HThumbRect().left ? -1 : 1) *
                                             ContentRect().Width(),
                      m_szScrollPos.cy});
        return;
      }
      // The drag is measured from the press point and the position at press time, so rounding does
      // not add up over many moves.
      if (m_nScrollDrag != 0) {
        m_ptDragStart = event.ptMouse;
        m_szDragStartPos = m_szScrollPos;
        return;
      }
      break;
    case UIEVENT_MOUSEMOVE:
      if (m_nScrollDrag == 1) {
        UiRect bar = VScrollBarRect();
        int free = std::max(1, bar.Height() - VThumbRect().Height());
        int dy = event.ptMouse.y - m_ptDragStart.y;
        // Pointer movement is scaled by range over free track. Example: with 75 free pixels and
        // range 300, moving 10 pixels scrolls 40.
        SetScrollPos({m_szScrollPos.cx,
                      m_szDragStartPos.cy + static_cast<int>(static_cast<long long>(dy) *
                                                             m_szScrollRange.cy / free)});
        return;
      }
      if (m_nScrollDrag == 2) {
        UiRect bar = HScrollBarRect();
        int free = std::max(1, bar.Width() - HThumbRect().Width());
        int dx = event.ptMouse.x - m_ptDragStart.x;
        SetScrollPos({m_szDragStartPos.cx +
                          static_cast<int>(static_cast<long long>(dx) * m_szScrollRange.cx / free),
                      m_szScrollPos.cy});
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (m_nScrollDrag != 0) {
        // Release ends the drag and is not passed on.
        m_nScrollDrag = 0;
        return;
      }
      break;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::PaintScrollBars(IRenderTarget& rt) {
  for (const auto& [bar, thumb] : {std::pair{VScrollBarRect(), VThumbRect()},
                                   std::pair{HScrollBarRect(), HThumbRect()}}) {
    if (bar.IsEmpty()) continue;
    rt.FillRect(bar, m_dwScrollTrackColor);
    // Half the short side rounds the thumb into a pill.
    int radius = std::min(thumb.Width(), thumb.Height()) / 2;
    rt.FillRoundRect(thumb, radius, radius, m_dwScrollThumbColor);
  }
}

bool CContainerUI::DoPaint(IRenderTarget& rt, const UiRect& paint) {
  // Nothing is drawn and false is returned when the control lies outside the paint area.
  if (!m_rcItem.Intersects(paint)) return false;
  UiSize round = GetBorderRound();
  bool rounded = round.cx > 0 || round.cy > 0;
  // A rounded border clips own layers, children and bars to the rounded shape; the border itself
  // is drawn after the clip is removed.
  if (rounded) rt.PushClip(m_rcItem, round.cx, round.cy);
  PaintOwnLayers(rt);

  const UiRect content = ContentRect().Intersect(paint);
  if (!content.IsEmpty()) {
    rt.PushClip(content);
    // Normal children are painted first, clipped to the content area.
    for (CControlUI* item : m_items) {
      if (!item->IsVisible() || item->IsFloat()) continue;
      if (item->GetPos().Intersects(content)) item->DoPaint(rt, content);
    }
    rt.PopClip();
  }
  const UiRect whole = m_rcItem.Intersect(paint);
  if (!whole.IsEmpty()) {
    bool clipped = false;
    // Floating children are painted afterwards, clipped to the whole control, so they show over
    // the others; the clip is pushed only if one of them needs painting.
    for (CControlUI* item : m_items) {
      if (!item->IsVisible() || !item->IsFloat() || !item->GetPos().Intersects(whole)) continue;
      if (!clipped) {
        rt.PushClip(whole);
        clipped = true;
      }
      item->DoPaint(rt, whole);
    }
    if (clipped) rt.PopClip();
  }
  PaintScrollBars(rt);
  if (rounded) rt.PopClip();
  PaintBorder(rt);
  return true;
}

void CContainerUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"inset") {
    SetInset(ParseRect(value));
  } else if (name == L"childpadding") {
    SetChildPadding(ParseInt(value));
  } else if (name == L"childalign") {
    // Any other value means left; childvalign likewise falls back to top.
    SetChildAlign(value == L"center" ? kTextCenter : value == L"right" ? kTextRight : kTextLeft);
  } else if (name == L"childvalign") {
    SetChildVAlign(value == L"vcenter" || value == L"center" ? kTextVCenter
                   : value == L"bottom"                      ? kTextBottom
                                                             : kTextTop);
  } else if (name == L"mousechild") {
    SetMouseChildEnabled(ParseBool(value));
  } else if (name == L"vscrollbar") {
    EnableScrollBar(ParseBool(value), m_bHScrollEnabled);
  } else if (name == L"hscrollbar") {
    EnableScrollBar(m_bVScrollEnabled, ParseBool(value));
  } else if (name == L"scrollbarsize") {
    // Clamped to 1..100 skin pixels.
    m_nScrollBarSize = std::clamp(ParseInt(value, 8), 1, 100);
  } else if (name == L"scrollthumbcolor") {
    // Unparsable scroll colours keep the current ones.
    m_dwScrollThumbColor = ParseColor(value).value_or(m_dwScrollThumbColor);
  } else if (name == L"scrolltrackcolor") {
    m_dwScrollTrackColor = ParseColor(value).value_or(m_dwScrollTrackColor);
  } else if (name == L"autodestroy") {
    SetAutoDestroy(ParseBool(value));
  } else if (name == L"delayeddestroy") {
    SetDelayedDestroy(ParseBool(value));
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
