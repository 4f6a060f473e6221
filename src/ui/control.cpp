/*
 * Implements the base control: skin attributes are stored in skin pixels, and the getters scale
 * them to device pixels through the paint manager, or return them unscaled when no manager is
 * attached. Setters that change size or placement call NeedParentUpdate so the parent lays out
 * again. Setters that change only appearance call Invalidate to repaint the item rectangle.
 * DoPaint clips to the rounded corners, paints the layers from bottom to top and then draws the
 * border outside that clip. Events the control does not handle, namely the wheel and an unused
 * context menu, are passed up to the parent.
 */
#include "ui/control.h"

#include <unordered_map>

#include "ui/attribute_values.h"
#include "ui/image_string.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

namespace lumvey::ui {
namespace {

// Names match without regard to case, and "size" and "sizeall" are synonyms. Any unknown name
// falls back to the arrow, so a misspelled cursor quietly becomes the default.
CursorShape ParseCursor(const CDuiString& value) {
  static const std::pair<const wchar_t*, CursorShape> kCursors[] = {
      {L"arrow", CursorShape::kArrow},   {L"hand", CursorShape::kHand},
      {L"ibeam", CursorShape::kIBeam},   {L"wait", CursorShape::kWait},
      {L"cross", CursorShape::kCross},   {L"uparrow", CursorShape::kUpArrow},
      {L"size", CursorShape::kSizeAll},  {L"sizeall", CursorShape::kSizeAll},
      {L"sizewe", CursorShape::kSizeWE}, {L"sizens", CursorShape::kSizeNS},
      {L"no", CursorShape::kNo},
  };
  for (const auto& [name, shape] : kCursors) {
    if (EqualsNoCase(value, name)) return shape;
  }
  return CursorShape::kArrow;
}

// When ParseColor yields nothing, the fallback is returned, so an unreadable color attribute sets
// the color to whatever the caller passed.
UiColor ColorOr(const CDuiString& value, UiColor fallback) {
  return ParseColor(value).value_or(fallback);
}

}  // namespace

CControlUI::CControlUI() = default;

// A control that was never given a manager skips this.
CControlUI::~CControlUI() {
  if (m_pManager) m_pManager->ReapObjects(this);
}

// The old name is unregistered before it changes so the manager does not keep a lookup entry for
// it. Returning early on an equal name avoids a needless unregister and register pair.
void CControlUI::SetName(const CDuiString& name) {
  if (name == m_sName) return;
  if (m_pManager) m_pManager->UnregisterName(this);
  m_sName = name;
  if (m_pManager) m_pManager->RegisterName(this);
}

CDuiString CControlUI::GetClass() const { return L"ControlUI"; }

void* CControlUI::GetInterface(const CDuiString& name) {
  return name == L"Control" ? this : nullptr;
}

// Literal text comes back as stored. Otherwise it is resolved on every call, with the class name
// passed along, so a subclass that overrides GetClass resolves in its own context.
CDuiString CControlUI::GetText() const {
  if (m_bTextLiteral) return m_sText;
  return CResourceManager::GetInstance()->ResolveText(m_sText, GetClass());
}

void CControlUI::SetText(const CDuiString& text) {
  if (text == m_sText) return;
  m_sText = text;
  Invalidate();
}

CDuiString CControlUI::GetToolTip() const {
  return CResourceManager::GetInstance()->ResolveText(m_sToolTip, GetClass());
}

// The nearest ancestor, or this control, with a non-empty name wins. The result is empty when none
// is set up to the root.
CDuiString CControlUI::GetVirtualWnd() const {
  for (const CControlUI* c = this; c; c = c->m_pParent) {
    if (!c->m_sVirtualWnd.empty()) return c->m_sVirtualWnd;
  }
  return {};
}

// Objects are reaped only when the manager actually changes, so attaching again to the same
// manager keeps them. Init runs only when init is set and a parent exists, and Init's guard makes
// DoInit run at most once.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  if (m_pManager && m_pManager != manager) m_pManager->ReapObjects(this);
  m_pManager = manager;
  m_pParent = parent;
  if (m_pManager) m_pManager->RegisterName(this);
  if (init && m_pParent) Init();
}

void CControlUI::Init() {
  if (m_bInited) return;
  m_bInited = true;
  DoInit();
}

// Each flag adds a filter before proc is consulted. For example, with UIFIND_HITTEST and a point
// outside m_rcItem, the result is nullptr and proc is never called.
CControlUI* CControlUI::FindControl(const FindControlProc& proc, unsigned flags, UiPoint point) {
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) && (!m_bMouseEnabled || !m_rcItem.Contains(point))) return nullptr;
  return proc(this);
}

// An inverted rectangle is clamped to zero size: {10,5,4,20} becomes {10,5,10,20}. When the
// rectangle changes, the old area is invalidated before m_rcItem is replaced and the new one
// after, so both the vacated and the new area repaint.
void CControlUI::SetPos(const UiRect& rect, bool needInvalidate) {
  UiRect r = rect;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  if (needInvalidate && r != m_rcItem) Invalidate();
  m_rcItem = r;
  m_bUpdateNeeded = false;
  if (needInvalidate) Invalidate();
}

// Goes through SetPos, so the shifted rectangle gets the same clamping and invalidation.
void CControlUI::Move(int dx, int dy, bool needInvalidate) {
  SetPos(m_rcItem.Offset(dx, dy), needInvalidate);
}

// Padding is stored in skin pixels and scaled when read. The parent is asked to lay out again
// because padding changes where it places this control.
void CControlUI::SetPadding(const UiRect& padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}
UiRect CControlUI::GetPadding() const { return Scale(m_rcPadding); }

void CControlUI::SetFixedXY(UiPoint xy) {
  m_cXY = xy;
  NeedParentUpdate();
}
UiPoint CControlUI::GetFixedXY() const { return {Scale(m_cXY.x), Scale(m_cXY.y)}; }

// A negative width is ignored and the previous value stays; zero is accepted. The size setters
// below follow the same rule.
void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetFixedWidth() const { return Scale(m_cxyFixed.cx); }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return Scale(m_cxyFixed.cy); }

void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinWidth() const { return Scale(m_cxyMin.cx); }

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return Scale(m_cxyMax.cx); }

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return Scale(m_cxyMin.cy); }

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return Scale(m_cxyMax.cy); }

void CControlUI::SetFloat(bool isFloat) {
  m_bFloat = isFloat;
  NeedParentUpdate();
}

// The available size is ignored; the result is the scaled fixed size.
UiSize CControlUI::EstimateSize(UiSize) { return {GetFixedWidth(), GetFixedHeight()}; }

// If the control held focus and is no longer visible, focus is cleared before the parent is asked
// to lay out again.
void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  if (m_bFocused && !IsVisible() && m_pManager) m_pManager->SetFocus(nullptr);
  NeedParentUpdate();
}

// Unlike SetVisible, this has no early return on an unchanged value and requests no layout; it
// only drops focus when needed.
void CControlUI::SetInternVisible(bool visible) {
  m_bInternVisible = visible;
  if (m_bFocused && !IsVisible() && m_pManager) m_pManager->SetFocus(nullptr);
}

// Disabling a focused control takes focus away from it.
void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  if (!enabled && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetBkColor(UiColor color) {
  m_dwBackColor = color;
  Invalidate();
}
void CControlUI::SetBkColor2(UiColor color) {
  m_dwBackColor2 = color;
  Invalidate();
}
void CControlUI::SetBkColor3(UiColor color) {
  m_dwBackColor3 = color;
  Invalidate();
}
void CControlUI::SetBkImage(const CDuiString& image) {
  m_sBkImage = image;
  Invalidate();
}
void CControlUI::SetForeColor(UiColor color) {
  m_dwForeColor = color;
  Invalidate();
}
void CControlUI::SetForeImage(const CDuiString& image) {
  m_sForeImage = image;
  Invalidate();
}
void CControlUI::SetBorderColor(UiColor color) {
  m_dwBorderColor = color;
  Invalidate();
}
void CControlUI::SetFocusBorderColor(UiColor color) {
  m_dwFocusBorderColor = color;
  Invalidate();
}
int CControlUI::GetBorderSize() const { return Scale(m_nBorderSize); }
// A negative size becomes 0. The per-side sizes are cleared, because PaintBorder uses them instead
// of the uniform size whenever any side is positive.
void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = std::max(0, size);
  m_rcBorderSize = {};
  Invalidate();
}
void CControlUI::SetBorderSize(const UiRect& sides) {
  m_rcBorderSize = sides;
  Invalidate();
}
UiSize CControlUI::GetBorderRound() const {
  return {Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
}
void CControlUI::SetBorderRound(UiSize round) {
  m_cxyBorderRound = round;
  Invalidate();
}

// The name is lowercased, so "BkColor" and "bkcolor" match; names that are not listed are ignored.
// For "pos", "10,20,110,20" sets the fixed origin to (10,20) and the width to 100, and leaves the
// height unchanged because its span is 0.
void CControlUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"pos") {
    UiRect r = ParseRect(value);
    m_cXY = {r.left, r.top};
    if (r.right - r.left > 0) m_cxyFixed.cx = r.right - r.left;
    if (r.bottom - r.top > 0) m_cxyFixed.cy = r.bottom - r.top;
    NeedParentUpdate();
  } else if (name == L"float") {
    SetFloat(ParseBool(value));
  } else if (name == L"padding") {
    SetPadding(ParseRect(value));
  } else if (name == L"width") {
    SetFixedWidth(ParseInt(value));
  } else if (name == L"height") {
    SetFixedHeight(ParseInt(value));
  } else if (name == L"minwidth") {
    SetMinWidth(ParseInt(value));
  } else if (name == L"minheight") {
    SetMinHeight(ParseInt(value));
  } else if (name == L"maxwidth") {
    SetMaxWidth(ParseInt(value));
  } else if (name == L"maxheight") {
    SetMaxHeight(ParseInt(value));
  } else if (name == L"name") {
    SetName(value);
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"tooltip") {
    SetToolTip(value);
  } else if (name == L"userdata") {
    SetUserData(value);
  } else if (name == L"tag") {
    // A negative tag becomes 0 before the conversion to an unsigned value.
    SetTag(static_cast<std::uintptr_t>(std::max(0, ParseInt(value))));
  } else if (name == L"visible") {
    SetVisible(ParseBool(value));
  } else if (name == L"enabled") {
    SetEnabled(ParseBool(value));
  } else if (name == L"mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (name == L"keyboard") {
    SetKeyboardEnabled(ParseBool(value));
  } else if (name == L"menu") {
    SetContextMenuUsed(ParseBool(value));
  } else if (name == L"cursor") {
    SetCursor(ParseCursor(value));
  } else if (name == L"virtualwnd") {
    SetVirtualWnd(value);
  } else if (name == L"bkcolor" || name == L"bkcolor1") {
    SetBkColor(ColorOr(value, 0));
  } else if (name == L"bkcolor2") {
    SetBkColor2(ColorOr(value, 0));
  } else if (name == L"bkcolor3") {
    SetBkColor3(ColorOr(value, 0));
  } else if (name == L"gradient") {
    // Any value other than "horizontal", in any case, makes the gradient vertical.
    m_bGradientVertical = !EqualsNoCase(value, L"horizontal");
  } else if (name == L"forecolor") {
    SetForeColor(ColorOr(value, 0));
  } else if (name == L"bordercolor") {
    SetBorderColor(ColorOr(value, 0));
  } else if (name == L"focusbordercolor") {
    SetFocusBorderColor(ColorOr(value, 0));
  } else if (name == L"bordersize") {
    // A comma means four per-side widths; otherwise the value is a single uniform size.
    if (value.find(L',') != CDuiString::npos) {
      SetBorderSize(ParseRect(value));
    } else {
      SetBorderSize(ParseInt(value));
    }
  } else if (name == L"borderround") {
    SetBorderRound(ParseSize(value));
  } else if (name == L"bkimage") {
    SetBkImage(value);
  } else if (name == L"foreimage") {
    SetForeImage(value);
  } else if (name == L"style") {
    // The style comes from the manager when the control is attached, otherwise from the resource
    // manager. Its attributes go back through SetAttribute at this point, so they overwrite values
    // set earlier.
    if (m_pManager) {
      ApplyAttributeList(m_pManager->GetStyle(value));
    } else {
      ApplyAttributeList(CResourceManager::GetInstance()->GetStyle(value));
    }
  }
}

// Pairs are applied in list order, so a later duplicate wins.
void CControlUI::ApplyAttributeList(const CDuiString& list) {
  for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

// Hidden or unattached controls request no repaint.
void CControlUI::Invalidate() {
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  if (m_pManager) m_pManager->NeedUpdate();
}

// A control with no parent marks itself, so the root still gets laid out.
void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
  } else {
    NeedUpdate();
  }
}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// The focus events repaint the control so the focus border color can show.
void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      SendNotify(notify::kTimer, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        // The menu notification carries the mouse position, x as wParam and y as lParam. When
        // menus are not used, the event falls through to the parent.
        SendNotify(notify::kMenu, static_cast<WParam>(event.ptMouse.x),
                   static_cast<LParam>(event.ptMouse.y));
        return;
      }
      break;
    default:
      break;
  }
  // Unhandled wheel and menu requests go to the parent (a scrolling container).
  if ((event.Type == UIEVENT_SCROLLWHEEL || event.Type == UIEVENT_CONTEXTMENU) && m_pParent) {
    m_pParent->DoEvent(event);
  }
}

// The order is fixed: each layer paints over the previous ones, and the text goes last.
void CControlUI::PaintOwnLayers(IRenderTarget& rt) {
  PaintBkColor(rt);
  PaintBkImage(rt);
  PaintStatusImage(rt);
  PaintForeColor(rt);
  PaintForeImage(rt);
  PaintText(rt);
}

// Returns false when the item does not touch the paint area. The border is drawn after PopClip, so
// the rounded clip never cuts it.
bool CControlUI::DoPaint(IRenderTarget& rt, const UiRect& paint) {
  if (!m_rcItem.Intersects(paint)) return false;
  UiSize round = GetBorderRound();
  bool rounded = round.cx > 0 || round.cy > 0;
  if (rounded) rt.PushClip(m_rcItem, round.cx, round.cy);
  PaintOwnLayers(rt);
  if (rounded) rt.PopClip();
  PaintBorder(rt);
  return true;
}

void CControlUI::PaintBkColor(IRenderTarget& rt) {
  if (ColorAlpha(m_dwBackColor) == 0) return;
  UiSize round = GetBorderRound();
  // A gradient is used only when the second color has alpha. A gradient is never filled as a
  // rounded shape; only DoPaint's clip rounds it.
  if (ColorAlpha(m_dwBackColor2) != 0) {
    if (ColorAlpha(m_dwBackColor3) != 0) {
      // Three stops: first half from 1 to 2, second half from 2 to 3.
      UiRect first = m_rcItem;
      UiRect second = m_rcItem;
      if (m_bGradientVertical) {
        // With top 100 and height 51, the split is at 125: the first stop covers rows 100 to 125
        // and the second covers 125 to 151.
        first.bottom = second.top = m_rcItem.top + m_rcItem.Height() / 2;
      } else {
        first.right = second.left = m_rcItem.left + m_rcItem.Width() / 2;
      }
      rt.FillGradient(first, m_dwBackColor, m_dwBackColor2, m_bGradientVertical);
      rt.FillGradient(second, m_dwBackColor2, m_dwBackColor3, m_bGradientVertical);
    } else {
      rt.FillGradient(m_rcItem, m_dwBackColor, m_dwBackColor2, m_bGradientVertical);
    }
  } else if (round.cx > 0 || round.cy > 0) {
    rt.FillRoundRect(m_rcItem, round.cx, round.cy, m_dwBackColor);
  } else {
    rt.FillRect(m_rcItem, m_dwBackColor);
  }
}

void CControlUI::PaintBkImage(IRenderTarget& rt) { DrawImage(rt, m_sBkImage); }

void CControlUI::PaintForeColor(IRenderTarget& rt) {
  if (ColorAlpha(m_dwForeColor) != 0) rt.FillRect(m_rcItem, m_dwForeColor);
}

void CControlUI::PaintForeImage(IRenderTarget& rt) { DrawImage(rt, m_sForeImage); }

void CControlUI::PaintBorder(IRenderTarget& rt) {
  // The focus color applies only when the control is focused and that color has alpha; otherwise
  // the normal border color is used.
  UiColor color = (m_bFocused && ColorAlpha(m_dwFocusBorderColor) != 0) ? m_dwFocusBorderColor
                                                                         : m_dwBorderColor;
  if (ColorAlpha(color) == 0) return;
  UiRect sides = Scale(m_rcBorderSize);
  // Any positive side selects per-side borders, and the uniform size and rounding are ignored.
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    rt.DrawSideBorders(m_rcItem, sides, color);
    return;
  }
  int size = GetBorderSize();
  if (size <= 0) return;
  UiSize round = GetBorderRound();
  rt.DrawBorder(m_rcItem, size, color, round.cx, round.cy);
}

bool CControlUI::DrawImage(IRenderTarget& rt, const CDuiString& image, UiColor tintColor,
                           int tintAlpha, bool tint) {
  if (image.empty()) return false;
  // An image description is parsed and its file resolved once (per resource change): key
  // buttons repaint the same few descriptions many times a second.
  struct Resolved {
    ImageAttributes attrs;
    CDuiString file;
    uint64_t generation = 0;
  };
  // The cache is static and so shared by every control. It is keyed by the whole description
  // string, and an entry is rebuilt when the resource generation changes.
  static std::unordered_map<CDuiString, Resolved> resolvedImages;
  const uint64_t generation = ResourceGeneration();
  auto found = resolvedImages.find(image);
  if (found == resolvedImages.end() || found->second.generation != generation) {
    // Reaching 4096 entries empties the whole cache before the insert, which bounds its size;
    // later draws resolve again.
    if (resolvedImages.size() >= 4096) resolvedImages.clear();
    Resolved resolved;
    resolved.attrs = ParseImageString(image);
    // A description with no file is still cached, so it is not parsed again, and the draw returns
    // false further down.
    if (!resolved.attrs.file.empty()) {
      resolved.file = CPaintManagerUI::ResolveResourceFile(
          CResourceManager::GetInstance()->GetImagePath(resolved.attrs.file));
    }
    resolved.generation = generation;
    found = resolvedImages.insert_or_assign(image, std::move(resolved)).first;
  }
  const ImageAttributes& attrs = found->second.attrs;
  if (attrs.file.empty()) return false;
  ImageDrawSpec spec;
  spec.file = found->second.file;
  spec.dest = m_rcItem;
  // The destination is in skin pixels relative to the item's top-left corner. If the manager
  // doubles values, dest 0,0,16,16 on an item at (100,50) becomes (100,50,132,82).
  if (attrs.dest) {
    UiRect d = Scale(*attrs.dest);
    spec.dest = d.Offset(m_rcItem.left, m_rcItem.top);
  }
  // An image lying wholly outside the item is skipped.
  if (!spec.dest.Intersects(m_rcItem)) return false;
  spec.source = attrs.source;
  spec.corner = attrs.corner;
  // The source corners stay in image pixels; only the destination corners are scaled.
  spec.destCorner = Scale(attrs.corner);
  spec.fade = attrs.fade;
  spec.mask = attrs.mask;
  spec.hole = attrs.hole;
  spec.xtiled = attrs.xtiled;
  spec.ytiled = attrs.ytiled;
  spec.tint = tint;
  // Only the low 24 bits of the color are kept; alpha is clamped, so 300 becomes 255 and -5
  // becomes 0.
  spec.tintColor = tintColor & 0xFFFFFF;
  spec.tintAlpha = static_cast<std::uint8_t>(std::clamp(tintAlpha, 0, 255));
  rt.DrawImage(spec);
  return true;
}

bool CControlUI::DrawImage(IRenderTarget& rt, const CDuiString& image, const UiRect& dest) {
  // m_rcItem is swapped for dest while drawing, because the other overload positions and clips
  // against it; the saved rectangle is restored afterwards.
  UiRect saved = m_rcItem;
  m_rcItem = dest;
  bool drawn = DrawImage(rt, image);
  m_rcItem = saved;
  return drawn;
}

// Without a manager, the value is returned unscaled.
int CControlUI::Scale(int value) const {
  return m_pManager ? m_pManager->ScaleValue(value) : value;
}

UiRect CControlUI::Scale(const UiRect& rect) const {
  return m_pManager ? m_pManager->ScaleRect(rect) : rect;
}

// Nothing is sent while the control has no manager.
void CControlUI::SendNotify(const CDuiString& type, WParam wParam, LParam lParam, bool async) {
  if (m_pManager) m_pManager->SendNotify(this, type, wParam, lParam, async);
}

}  // namespace lumvey::ui
