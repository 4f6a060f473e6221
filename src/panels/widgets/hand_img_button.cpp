/*
 * An image button with a delete corner. DoEvent tracks whether the mouse is inside the corner and
 * turns the release of a captured press into either the delete notification or a normal click; it
 * also sends enter and leave notifications. PaintStatusImage draws the hand image and the current
 * delete image only while the button is hot and enabled, and SetAttribute takes the three image
 * names.
 */
#include "panels/widgets/hand_img_button.h"

#include "ui/attribute_values.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CHandImgButtonUI::GetClass() const { return L"HandImgButtonUI"; }

void* CHandImgButtonUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CButtonUI::GetInterface(name);
}

UiRect CHandImgButtonUI::DeleteRect() const {
  // With Scale returning its argument, a control whose right edge is 200 and bottom edge is 100
  // gets the corner 170..190 across and 71..91 down, inside the button.
  const int left = m_rcItem.right - Scale(30);
  const int top = m_rcItem.bottom - Scale(29);
  return {left, top, left + Scale(20), top + Scale(20)};
}

const CDuiString& CHandImgButtonUI::GetShownDeleteImage() const {
  return m_bDeleteHot ? m_sDeleteHotImage : m_sDeleteNormalImage;
}

void CHandImgButtonUI::SetDeleteHot(bool hot) {
  if (hot == m_bDeleteHot) return;
  m_bDeleteHot = hot;
  Invalidate();
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEMOVE:
      // The hot state changes only while the mouse is inside the control; leaving is handled by
      // UIEVENT_MOUSELEAVE.
      if (m_rcItem.Contains(event.ptMouse)) SetDeleteHot(DeleteRect().Contains(event.ptMouse));
      break;  // the button follows a press
    case UIEVENT_BUTTONUP:
      // A release counts only after a press captured the mouse. The pushed and captured states are
      // cleared here because this event returns without reaching CButtonUI.
      if (m_uButtonState & UISTATE_CAPTURED) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // The corner is tested first, so a release there never also clicks. With the lock set,
        // such a release falls through to Activate, because the corner lies inside the button.
        if (DeleteRect().Contains(event.ptMouse) && !m_bDeleteLock) {
          SendNotify(kClickHandDelete);
        } else if (m_rcItem.Contains(event.ptMouse)) {
          Activate();
        }
      }
      return;
    case UIEVENT_MOUSEENTER:
      CButtonUI::DoEvent(event);
      SendNotify(kMouseEnter);
      return;
    case UIEVENT_MOUSELEAVE:
      CButtonUI::DoEvent(event);
      // The hot state is cleared on leaving, so the next visit starts with the normal delete
      // image.
      SetDeleteHot(false);
      SendNotify(kMouseLeave);
      return;
    default:
      break;
  }
  CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::PaintStatusImage(IRenderTarget& rt) {
  CButtonUI::PaintStatusImage(rt);
  if (!(m_uButtonState & UISTATE_HOT) || !IsEnabled()) return;
  DrawImage(rt, m_sHandImage);
  DrawImage(rt, GetShownDeleteImage(), DeleteRect());
}

void CHandImgButtonUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"handimage") {
    m_sHandImage = value;
    Invalidate();
  } else if (name == L"deletenormalimage") {
    m_sDeleteNormalImage = value;
    Invalidate();
  } else if (name == L"deletehotimage") {
    m_sDeleteHotImage = value;
    Invalidate();
  } else {
    CButtonUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::panels
