/*
 * Implements a progress bar and a slider built on it. CProgressUI's setters keep min ≤ value ≤
 * max. It paints the filled share of its rectangle either as a colour or by clipping a full-size
 * fore image to that share. CSliderUI places a thumb along the same share and maps mouse points
 * back to values, with rounding and an optional step. It turns mouse, wheel and key input into
 * value changes: a drag sends at most one valuechanged, on release, while wheel and key changes
 * notify at once.
 */
#include "ui/slider.h"

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

// ---- Progress ----

CProgressUI::CProgressUI() { m_uTextStyle = kTextCenter | kTextVCenter | kTextSingleLine; }

CDuiString CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(const CDuiString& name) {
  if (name == L"Progress") return this;
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
  m_bHorizontal = horizontal;
  Invalidate();
}

void CProgressUI::SetMinValue(int min) {
  m_nMin = min;
  // Raising min above max drags max along with it, and the value is then clamped. Every setter
  // ends with min ≤ value ≤ max.
  if (m_nMax < m_nMin) m_nMax = m_nMin;
  m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
  Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
  m_nMax = max;
  if (m_nMin > m_nMax) m_nMin = m_nMax;
  m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  value = std::clamp(value, m_nMin, m_nMax);
  // An unchanged value causes no repaint. Callers compare before and after to decide whether to
  // notify.
  if (value == m_nValue) return;
  m_nValue = value;
  Invalidate();
}

// The filled length is size × done / range, worked out in 64 bits so large ranges don't overflow.
// Example: 200 px wide, min 0, max 100, value 30 gives right = left + 60. A vertical bar fills
// upward from its bottom.
UiRect CProgressUI::FilledRect() const {
  UiRect r = m_rcItem;
  long long range = static_cast<long long>(m_nMax) - m_nMin;
  long long done = static_cast<long long>(m_nValue) - m_nMin;
  // With a zero range the bar is full, since the value then equals max. A negative range gives an
  // empty rectangle at the top-left corner.
  if (range <= 0) return range == 0 && m_nValue >= m_nMax ? r : UiRect{r.left, r.top, r.left, r.top};
  if (m_bHorizontal) {
    r.right = r.left + static_cast<int>(r.Width() * done / range);
  } else {
    r.top = r.bottom - static_cast<int>(r.Height() * done / range);
  }
  return r;
}

void CProgressUI::PaintForeColor(IRenderTarget& rt) {
  if (!ColorAlpha(m_dwForeColor)) return;
  UiRect filled = FilledRect();
  // At the minimum the filled rectangle is empty, so nothing is drawn.
  if (filled.IsEmpty()) return;
  UiSize round = GetBorderRound();
  if (round.cx > 0 || round.cy > 0) {
    rt.FillRoundRect(filled, round.cx, round.cy, m_dwForeColor);
  } else {
    rt.FillRect(filled, m_dwForeColor);
  }
}

void CProgressUI::PaintForeImage(IRenderTarget& rt) {
  // The fore image spans the whole control; the clip reveals the part for the value.
  if (m_sForeImage.empty()) return;
  UiRect filled = FilledRect();
  if (filled.IsEmpty()) return;
  rt.PushClip(filled);
  DrawImage(rt, m_sForeImage);
  rt.PopClip();
}

void CProgressUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"hor") {
    SetHorizontal(ParseBool(value));
  } else if (name == L"min") {
    SetMinValue(ParseInt(value));
  } else if (name == L"max") {
    SetMaxValue(ParseInt(value, 100));
  } else if (name == L"value") {
    // Attributes apply in the order they are given. value="150" written before max="200" is
    // clamped to the max in force at that moment, 100 by default, and stays 100.
    SetValue(ParseInt(value));
  } else {
    CLabelUI::SetAttribute(rawName, value);
  }
}

// ---- Slider ----

CSliderUI::CSliderUI() {
  m_uTextStyle = kTextCenter | kTextVCenter | kTextSingleLine;
  m_cursor = CursorShape::kHand;
}

CDuiString CSliderUI::GetClass() const { return L"SliderUI"; }

void* CSliderUI::GetInterface(const CDuiString& name) {
  if (name == L"Slider") return this;
  return CProgressUI::GetInterface(name);
}

// Steps below 1 become 1, so the keyboard and the wheel always move the value by at least one.
void CSliderUI::SetChangeStep(int step) { m_nStep = std::max(1, step); }

// The stored size is passed through Scale on every read, so a later scale change needs no reset.
UiSize CSliderUI::GetThumbSize() const { return {Scale(m_szThumb.cx), Scale(m_szThumb.cy)}; }

void CSliderUI::SetThumbSize(UiSize size) {
  m_szThumb = {std::max(0, size.cx), std::max(0, size.cy)};
  Invalidate();
}

UiRect CSliderUI::GetThumbRect() const {
  UiSize thumb = GetThumbSize();
  // range is at least 1 to avoid dividing by zero; with a zero range the thumb sits at the start.
  // The thumb travels the length minus its own size. Example: 200 px wide, thumb 20, range 100,
  // value 50 gives left = 180*50/100 = 90.
  long long range = std::max(1LL, static_cast<long long>(m_nMax) - m_nMin);
  long long done = static_cast<long long>(m_nValue) - m_nMin;
  if (m_bHorizontal) {
    int travel = std::max(0, m_rcItem.Width() - thumb.cx);
    int left = m_rcItem.left + static_cast<int>(travel * done / range);
    int top = m_rcItem.top + (m_rcItem.Height() - thumb.cy) / 2;
    return {left, top, left + thumb.cx, top + thumb.cy};
  }
  int travel = std::max(0, m_rcItem.Height() - thumb.cy);
  // A vertical slider puts the minimum at the bottom, so the offset is measured up from the lowest
  // thumb position.
  int top = m_rcItem.bottom - thumb.cy - static_cast<int>(travel * done / range);
  int left = m_rcItem.left + (m_rcItem.Width() - thumb.cx) / 2;
  return {left, top, left + thumb.cx, top + thumb.cy};
}

// Does the reverse of GetThumbRect. The point is measured from the thumb's centre at the minimum
// end and clamped to the travel. The travel is at least 1, so the division never sees zero.
int CSliderUI::ValueFromPoint(UiPoint point) const {
  UiSize thumb = GetThumbSize();
  long long range = static_cast<long long>(m_nMax) - m_nMin;
  long long offset;
  long long travel;
  if (m_bHorizontal) {
    travel = std::max(1, m_rcItem.Width() - thumb.cx);
    offset = point.x - (m_rcItem.left + thumb.cx / 2);
  } else {
    travel = std::max(1, m_rcItem.Height() - thumb.cy);
    offset = (m_rcItem.bottom - thumb.cy / 2) - point.y;
  }
  offset = std::clamp(offset, 0LL, travel);
  // Rounded to the nearest value, then to the step.
  long long value = m_nMin + (offset * range + travel / 2) / travel;
  // Step rounding is counted from min, so with min 0 and step 5 the value 51 becomes (51+2)/5*5 =
  // 50. The final clamp keeps a value rounded up past max within range.
  if (m_nStep > 1) value = m_nMin + ((value - m_nMin + m_nStep / 2) / m_nStep) * m_nStep;
  return static_cast<int>(std::clamp<long long>(value, m_nMin, m_nMax));
}

void CSliderUI::UserSetValue(int value, const wchar_t* type) {
  int before = m_nValue;
  SetValue(value);
  // Notifies only when the clamped value actually moved, so pressing Home at the minimum sends
  // nothing.
  if (m_nValue != before) SendNotify(type);
}

void CSliderUI::SetEnabled(bool enabled) {
  CProgressUI::SetEnabled(enabled);
  // Clearing every state bit also ends a drag in progress, so a later button-up sends no
  // valuechanged.
  if (!enabled) m_uButtonState = 0;
}

void CSliderUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
        m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        // The value at press time lets the release tell whether the whole gesture changed
        // anything.
        m_nPressValue = m_nValue;
        // A press on the thumb itself keeps the value until the mouse moves.
        if (!GetThumbRect().Contains(event.ptMouse)) {
          // A press on the track jumps there; the release reports it.
          SetValue(ValueFromPoint(event.ptMouse));
          if (m_bSendMove && m_nValue != m_nPressValue) SendNotify(notify::kMoveValueChanged);
        }
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // Acts only while captured, so hovering never changes the value. movevaluechanged goes out
      // for each change during the drag, and only when sendmove is on.
      if (m_uButtonState & UISTATE_CAPTURED) {
        int before = m_nValue;
        SetValue(ValueFromPoint(event.ptMouse));
        if (m_bSendMove && m_nValue != before) SendNotify(notify::kMoveValueChanged);
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        // The release point is applied as one last move before comparing with the press value.
        SetValue(ValueFromPoint(event.ptMouse));
        Invalidate();
        // One "valuechanged" per gesture, when the gesture changed the value.
        if (m_nValue != m_nPressValue) SendNotify(notify::kValueChanged);
      }
      return;
    case UIEVENT_SCROLLWHEEL:
      if (IsEnabled()) {
        // A wParam of 1 steps down and any other value steps up. A disabled slider passes the
        // wheel on to the base class.
        UserSetValue(m_nValue + (event.wParam == 1 ? -m_nStep : m_nStep), notify::kValueChanged);
        return;
      }
      break;
    case UIEVENT_KEYDOWN:
      // A disabled slider swallows keys instead of passing them on. Keys the slider doesn't handle
      // are swallowed too.
      if (!IsEnabled()) return;
      switch (event.chKey) {
        case kKeyLeft:
        case kKeyDown:
          UserSetValue(m_nValue - m_nStep, notify::kValueChanged);
          return;
        case kKeyRight:
        case kKeyUp:
          UserSetValue(m_nValue + m_nStep, notify::kValueChanged);
          return;
        case kKeyHome:
          UserSetValue(m_nMin, notify::kValueChanged);
          return;
        case kKeyEnd:
          UserSetValue(m_nMax, notify::kValueChanged);
          return;
        default:
          return;
      }
    case UIEVENT_MOUSEENTER:
      // The hot state is set only when enabled, but a repaint happens either way.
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
  CProgressUI::DoEvent(event);
}

void CSliderUI::PaintStatusImage(IRenderTarget& rt) {
  UiRect thumb = GetThumbRect();
  const CDuiString* image = &m_sThumbImage;
  // Pushed wins over hot. If the chosen state has no image, the normal thumb image is used. With
  // no image at all, an ellipse is filled with the thumb colour when that colour is not
  // transparent.
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sThumbPushedImage.empty()) {
    image = &m_sThumbPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.empty()) {
    image = &m_sThumbHotImage;
  }
  if (!image->empty()) {
    DrawImage(rt, *image, thumb);
  } else if (ColorAlpha(m_dwThumbColor)) {
    rt.FillEllipse(thumb, m_dwThumbColor);
  }
}

void CSliderUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"step") {
    SetChangeStep(ParseInt(value, 1));
  } else if (name == L"thumbsize") {
    SetThumbSize(ParseSize(value));
  } else if (name == L"thumbimage") {
    SetThumbImage(value);
  } else if (name == L"thumbhotimage") {
    SetThumbHotImage(value);
  } else if (name == L"thumbpushedimage") {
    SetThumbPushedImage(value);
  } else if (name == L"thumbcolor") {
    // A colour that doesn't parse stores 0; its alpha is zero, so no ellipse thumb is drawn.
    m_dwThumbColor = ParseColor(value).value_or(0);
  } else if (name == L"sendmove") {
    SetCanSendMove(ParseBool(value));
  } else {
    CProgressUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::ui
