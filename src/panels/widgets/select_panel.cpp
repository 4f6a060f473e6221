#include "panels/widgets/select_panel.h"

#include <algorithm>
#include <cstdlib>

#include "panels/widgets/device_key_button.h"
#include "ui/attribute_values.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;

// A press that wanders less than this (skin pixels) is still a click: a hand never holds
// the mouse perfectly still, and a click must not clear the selection.
constexpr int kDragThreshold = 3;

}  // namespace

CDuiString CSelectPanelUI::GetClass() const { return L"SelectPanelUI"; }

void* CSelectPanelUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CSelectPanelUI::DoEvent(TEventUI& event) {
  CVerticalLayoutUI::DoEvent(event);
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      m_bArmed = true;
      m_bDragging = false;  // a press lost with the window's focus left it set
      m_ptPress = m_ptCurrent = event.ptMouse;
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bArmed && !m_bDragging) {
        const int threshold = Scale(kDragThreshold);
        m_bDragging = std::abs(event.ptMouse.x - m_ptPress.x) >= threshold ||
                      std::abs(event.ptMouse.y - m_ptPress.y) >= threshold;
      }
      if (m_bDragging) UpdateSelectRect(event.ptMouse);
      return;
    case UIEVENT_BUTTONUP:
      m_bArmed = false;
      if (m_bDragging) {
        m_bDragging = false;
        UpdateSelectRect(event.ptMouse);
        FinishDrag();
      }
      return;
    default:
      return;
  }
}

void CSelectPanelUI::UpdateSelectRect(UiPoint current) {
  m_ptCurrent = current;
  m_rcSelect = {std::min(m_ptPress.x, current.x), std::min(m_ptPress.y, current.y),
                std::max(m_ptPress.x, current.x), std::max(m_ptPress.y, current.y)};
  Invalidate();
}

void CSelectPanelUI::FinishDrag() {
  // The rectangle includes its edges, so a drag along a straight line still touches keys.
  const UiRect touched{m_rcSelect.left, m_rcSelect.top, m_rcSelect.right + 1,
                       m_rcSelect.bottom + 1};
  for (CControlUI* child : m_items) {
    CDeviceKeyButtonUI* key = AsDeviceKeyButton(child);
    if (!key) continue;
    // A hidden key (one the device does not have) keeps an old rectangle: never selected.
    key->SetSelected(key->IsVisible() && key->GetPos().Intersects(touched));
  }
  NeedUpdate();
  SendNotify(kClickSelectEnd);
}

bool CSelectPanelUI::DoPaint(IRenderTarget& rt, const UiRect& paint) {
  if (!CVerticalLayoutUI::DoPaint(rt, paint)) return false;
  if (m_bDragging) {
    const UiRect r = m_rcSelect.Intersect(m_rcItem);
    if (!r.IsEmpty()) {
      rt.PushClip(m_rcItem);
      if (ColorAlpha(m_dwSelectBkColor)) rt.FillRect(r, m_dwSelectBkColor);
      if (ColorAlpha(m_dwSelectBorderColor)) rt.DrawBorder(r, Scale(1), m_dwSelectBorderColor, 0, 0);
      rt.PopClip();
    }
  }
  return true;
}

void CSelectPanelUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"selectbkcolor") {
    m_dwSelectBkColor = ParseColor(value).value_or(0);
  } else if (name == L"selectbordercolor") {
    m_dwSelectBorderColor = ParseColor(value).value_or(0);
  } else {
    CVerticalLayoutUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::panels
