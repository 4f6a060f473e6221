/*
 * Implements a pressable label. DoEvent turns mouse and keyboard events into the hot, pushed and
 * captured bits of m_uButtonState, and Activate sends the click notification. The paint overrides
 * and CurrentTextColor read those bits, together with the enabled and focus state, to pick a
 * state-specific image, fore image, background or text colour. When no state value applies they
 * fall back to the label's own painting. A colour counts as set only when its alpha is nonzero,
 * and an image only when its string is non-empty. SetAttribute maps skin attribute names to the
 * setters, each of which invalidates so the change is repainted.
 */
#include "ui/button.h"

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

// Text is centred both ways on a single line unless a skin attribute later changes the style.
CButtonUI::CButtonUI() { m_uTextStyle = kTextCenter | kTextVCenter | kTextSingleLine; }

CDuiString CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const CDuiString& name) {
  if (name == L"Button") return this;
  return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
  // The base Activate decides whether the button may act; when it refuses, no click is sent.
  if (!CControlUI::Activate()) return false;
  SendNotify(notify::kClick);
  return true;
}

void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Dropping all state bits keeps a disabled button from staying drawn as hot or pushed, and ends
  // any capture so a later release does not click.
  if (!enabled) m_uButtonState = 0;
}

void CButtonUI::SetNormalImage(const CDuiString& image) { m_sNormalImage = image; Invalidate(); }
void CButtonUI::SetHotImage(const CDuiString& image) { m_sHotImage = image; Invalidate(); }
void CButtonUI::SetPushedImage(const CDuiString& image) { m_sPushedImage = image; Invalidate(); }
void CButtonUI::SetFocusedImage(const CDuiString& image) { m_sFocusedImage = image; Invalidate(); }
void CButtonUI::SetDisabledImage(const CDuiString& image) { m_sDisabledImage = image; Invalidate(); }
void CButtonUI::SetHotForeImage(const CDuiString& image) { m_sHotForeImage = image; Invalidate(); }
void CButtonUI::SetPushedForeImage(const CDuiString& image) { m_sPushedForeImage = image; Invalidate(); }
void CButtonUI::SetHotTextColor(UiColor color) { m_dwHotTextColor = color; Invalidate(); }
void CButtonUI::SetPushedTextColor(UiColor color) { m_dwPushedTextColor = color; Invalidate(); }
void CButtonUI::SetFocusedTextColor(UiColor color) { m_dwFocusedTextColor = color; Invalidate(); }
void CButtonUI::SetHotBkColor(UiColor color) { m_dwHotBkColor = color; Invalidate(); }
void CButtonUI::SetPushedBkColor(UiColor color) { m_dwPushedBkColor = color; Invalidate(); }

void CButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      // Space or Return clicks at once on key down, without ever showing a pushed state.
      if (IsKeyboardEnabled() && (event.chKey == kKeySpace || event.chKey == kKeyReturn)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A double click starts a press the same way as a single press.
      if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // While captured, the pushed look follows the pointer: dragging off the button unpresses it,
      // and dragging back presses it again.
      if (m_uButtonState & UISTATE_CAPTURED) {
        if (m_rcItem.Contains(event.ptMouse)) {
          m_uButtonState |= UISTATE_PUSHED;
        } else {
          m_uButtonState &= ~UISTATE_PUSHED;
        }
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // The state is cleared first: the click handler may hide or remove the button.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // Only a release inside the button clicks; releasing outside after dragging away cancels
        // the press.
        if (m_rcItem.Contains(event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      // Leave clears hot even on a disabled button, so a button disabled while hovered still loses
      // the bit.
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

UiColor CButtonUI::CurrentTextColor() const {
  if (IsEnabled()) {
    // Priority is pushed, then hot, then focused; a zero alpha means that state colour is unset
    // and the next one is tried, ending at the label's colour.
    if ((m_uButtonState & UISTATE_PUSHED) && ColorAlpha(m_dwPushedTextColor)) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && ColorAlpha(m_dwHotTextColor)) return m_dwHotTextColor;
    if (IsFocused() && ColorAlpha(m_dwFocusedTextColor)) return m_dwFocusedTextColor;
  }
  return CLabelUI::CurrentTextColor();
}

const CDuiString& CButtonUI::StateImage() const {
  // A disabled button with no disabled image shows the normal image.
  if (!IsEnabled()) return m_sDisabledImage.empty() ? m_sNormalImage : m_sDisabledImage;
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.empty()) return m_sPushedImage;
  // The hot image also stands in for the pushed state when no pushed image is set.
  if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && !m_sHotImage.empty()) return m_sHotImage;
  if (IsFocused() && !m_sFocusedImage.empty()) return m_sFocusedImage;
  return m_sNormalImage;
}

void CButtonUI::PaintBkColor(IRenderTarget& rt) {
  // The label paints m_dwBackColor, so the state colour is swapped in for that one call and the
  // saved colour is restored right after, leaving the stored background unchanged.
  UiColor saved = m_dwBackColor;
  if (IsEnabled()) {
    if ((m_uButtonState & UISTATE_PUSHED) && ColorAlpha(m_dwPushedBkColor)) {
      m_dwBackColor = m_dwPushedBkColor;
    } else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && ColorAlpha(m_dwHotBkColor)) {
      m_dwBackColor = m_dwHotBkColor;
    }
  }
  CLabelUI::PaintBkColor(rt);
  m_dwBackColor = saved;
}

void CButtonUI::PaintStatusImage(IRenderTarget& rt) { DrawImage(rt, StateImage()); }

void CButtonUI::PaintForeImage(IRenderTarget& rt) {
  if (IsEnabled()) {
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.empty()) {
      DrawImage(rt, m_sPushedForeImage);
      return;
    }
    if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && !m_sHotForeImage.empty()) {
      DrawImage(rt, m_sHotForeImage);
      return;
    }
  }
  CLabelUI::PaintForeImage(rt);
}

void CButtonUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  // Names are matched case-insensitively here, but the original name is passed on to the label so
  // it can do its own matching.
  const CDuiString name = ToLower(rawName);
  if (name == L"normalimage") {
    SetNormalImage(value);
  } else if (name == L"hotimage") {
    SetHotImage(value);
  } else if (name == L"pushedimage") {
    SetPushedImage(value);
  } else if (name == L"focusedimage") {
    SetFocusedImage(value);
  } else if (name == L"disabledimage") {
    SetDisabledImage(value);
  } else if (name == L"hotforeimage") {
    SetHotForeImage(value);
  } else if (name == L"pushedforeimage") {
    SetPushedForeImage(value);
  } else if (name == L"hottextcolor") {
    // An unparsable colour becomes 0, which has zero alpha and so leaves that state falling back
    // to the normal colour.
    SetHotTextColor(ParseColor(value).value_or(0));
  } else if (name == L"pushedtextcolor") {
    SetPushedTextColor(ParseColor(value).value_or(0));
  } else if (name == L"focusedtextcolor") {
    SetFocusedTextColor(ParseColor(value).value_or(0));
  } else if (name == L"hotbkcolor") {
    SetHotBkColor(ParseColor(value).value_or(0));
  } else if (name == L"pushedbkcolor") {
    SetPushedBkColor(ParseColor(value).value_or(0));
  } else {
    CLabelUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
