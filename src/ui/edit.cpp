/*
 * Implements an editable text field and its multi-line variant on top of the label control. Text
 * enters through SetText, which replaces everything silently, or through ReplaceSel, which edits
 * the range between m_iSelStart and m_iCaret and sends kTextChanged; both pass input through
 * Filter, which enforces the character rules and length limit. DoEvent turns clicks, typed
 * characters and editing keys into caret moves and ReplaceSel calls. PaintText draws the text or
 * its mask, the tip while empty and unfocused, and a caret line while focused and writable.
 */
#include "ui/edit.h"

#include <cwctype>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

namespace lumvey::ui {

CEditUI::CEditUI() {
  m_cursor = CursorShape::kIBeam;
  m_rcTextPadding = {4, 0, 4, 0};
}

CDuiString CEditUI::GetClass() const { return L"EditUI"; }

void* CEditUI::GetInterface(const CDuiString& name) {
  if (name == L"Edit") return this;
  return CLabelUI::GetInterface(name);
}

CDuiString CEditUI::Filter(const CDuiString& text, size_t room) const {
  CDuiString out;
  for (wchar_t c : text) {
    // room counts kept characters, not input characters: with room 3, "a\rbcd" keeps "abc".
    if (out.size() >= room) break;
    if (c == L'\r') continue;
    if (c == L'\n' && !m_bMultiLine) continue;
    // Number-only mode drops every non-digit, newlines and tabs included.
    if (m_bNumberOnly && !(c >= L'0' && c <= L'9')) continue;
    if (c != L'\n' && c != L'\t' && c < 0x20) continue;
    out += c;
  }
  return out;
}

void CEditUI::SetText(const CDuiString& text) {
  CDuiString filtered = Filter(text, static_cast<size_t>(m_iMaxChar));
  // Equal filtered text changes nothing, caret included; unlike ReplaceSel this path never sends
  // kTextChanged.
  if (filtered == m_sText) return;
  m_sText = filtered;
  m_iCaret = m_iSelStart = static_cast<int>(m_sText.size());
  Invalidate();
}

void CEditUI::SetMaxChar(int maxChar) {
  // Negative limits become 0; a longer text is cut through SetText, which moves the caret to the
  // end.
  m_iMaxChar = std::max(0, maxChar);
  if (static_cast<int>(m_sText.size()) > m_iMaxChar) SetText(m_sText.substr(0, m_iMaxChar));
}

void CEditUI::SetNumberOnly(bool on) { m_bNumberOnly = on; }
void CEditUI::SetPasswordMode(bool on) { m_bPasswordMode = on; Invalidate(); }
void CEditUI::SetPasswordChar(wchar_t c) { m_cPasswordChar = c; Invalidate(); }
void CEditUI::SetReadOnly(bool on) { m_bReadOnly = on; Invalidate(); }

void CEditUI::SetSel(int start, int end) {
  int length = static_cast<int>(m_sText.size());
  m_iSelStart = std::clamp(start, 0, length);
  // A negative end means the text's end and both ends are clamped: on "hello", SetSel(2, -1) gives
  // 2..5 and SetSel(-3, 99) gives 0..5.
  m_iCaret = std::clamp(end < 0 ? length : end, 0, length);
  Invalidate();
}

void CEditUI::ReplaceSel(const CDuiString& text) {
  int from = std::min(m_iSelStart, m_iCaret);
  int to = std::max(m_iSelStart, m_iCaret);
  size_t kept = m_sText.size() - static_cast<size_t>(to - from);
  // Room is what the limit allows beyond the surviving characters: "abcdef", limit 8, selection
  // 1..3 keeps 4, room 4, so "xyz12" inserts "xyz1", giving "axyz1def" with the caret at 5.
  size_t room = m_iMaxChar > static_cast<int>(kept) ? m_iMaxChar - kept : 0;
  CDuiString insert = Filter(text, room);
  // Nothing inserted and nothing removed, such as Backspace at position 0: no change, no
  // notification.
  if (insert.empty() && from == to) return;
  m_sText.replace(from, to - from, insert);
  m_iCaret = m_iSelStart = from + static_cast<int>(insert.size());
  Invalidate();
  SendNotify(notify::kTextChanged);
}

int CEditUI::CaretFromPoint(UiPoint point) const {
  // Walks the line until the point: good enough for the short fields of the program.
  UiRect rc = m_rcItem.Deflate(GetTextPadding());
  FontSpec font = GetFontSpec();
  // A click anywhere over character i gives caret i, since prefix i+1 is the first to pass the
  // point; past the end gives the length.
  for (int i = 0; i < static_cast<int>(m_sText.size()); ++i) {
    CDuiString prefix = m_bPasswordMode ? CDuiString(i + 1, m_cPasswordChar) : m_sText.substr(0, i + 1);
    int width = m_pManager ? m_pManager->MeasureText(prefix, font).cx : EstimateTextSize(prefix, font).cx;
    if (rc.left + width > point.x) return i;
  }
  return static_cast<int>(m_sText.size());
}

void CEditUI::DoEvent(TEventUI& event) {
  const int length = static_cast<int>(m_sText.size());
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_iSelStart = 0;
      m_iCaret = length;
      break;  // the base marks the focus
    case UIEVENT_KILLFOCUS:
      m_iSelStart = m_iCaret;
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        if (event.Type == UIEVENT_DBLCLICK) {
          SetSelAll();
        } else {
          m_iCaret = m_iSelStart = CaretFromPoint(event.ptMouse);
          Invalidate();
        }
      }
      // Clicks never reach the base control; moves and releases below are swallowed too, so there
      // is no drag selection.
      return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
      return;
    case UIEVENT_CHAR:
      if (!IsEnabled() || m_bReadOnly) return;
      // These arrive as key-downs as well and are handled there, so nothing is inserted twice.
      if (event.chKey == L'\r' || event.chKey == L'\n' || event.chKey == L'\b' ||
          event.chKey == L'\t' || event.chKey == 0x7F) {
        return;  // handled as keys
      }
      ReplaceSel(CDuiString(1, event.chKey));
      return;
    case UIEVENT_KEYDOWN: {
      if (!IsEnabled()) return;
      bool shift = (event.wKeyState & kModShift) != 0;
      auto moveCaret = [&](int to) {
        m_iCaret = std::clamp(to, 0, length);
        // With Shift held the anchor stays, so the move extends the selection.
        if (!shift) m_iSelStart = m_iCaret;
        Invalidate();
      };
      switch (event.chKey) {
        case kKeyLeft:
          moveCaret(m_iCaret - 1);
          return;
        case kKeyRight:
          moveCaret(m_iCaret + 1);
          return;
        case kKeyHome:
          moveCaret(0);
          return;
        case kKeyEnd:
          moveCaret(length);
          return;
        case kKeyBack:
          if (m_bReadOnly) return;
          // With nothing selected, Backspace first selects the character before the caret so
          // ReplaceSel deletes it.
          if (m_iSelStart == m_iCaret && m_iCaret > 0) m_iSelStart = m_iCaret - 1;
          ReplaceSel(L"");
          return;
        case kKeyDelete:
          if (m_bReadOnly) return;
          if (m_iSelStart == m_iCaret && m_iCaret < length) m_iSelStart = m_iCaret + 1;
          ReplaceSel(L"");
          return;
        case kKeyReturn:
          // A newline goes in only for a writable multi-line field that wants Return; otherwise
          // the owner gets kReturn.
          if (m_bMultiLine && m_bWantReturn && !m_bReadOnly) {
            ReplaceSel(L"\n");
          } else {
            SendNotify(notify::kReturn);
          }
          return;
        default:
          return;
      }
    }
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::PaintText(IRenderTarget& rt) {
  UiRect rc = m_rcItem.Deflate(GetTextPadding());
  FontSpec font = GetFontSpec();
  if (m_sText.empty()) {
    if (!m_sTipValue.empty() && !IsFocused()) {
      rt.DrawText(rc, CResourceManager::GetInstance()->ResolveText(m_sTipValue, GetClass()), m_dwTipValueColor, font, m_uTextStyle);
    }
  } else {
    CDuiString shown = m_bPasswordMode ? CDuiString(m_sText.size(), m_cPasswordChar) : m_sText;
    DrawTextInside(rt, shown, CurrentTextColor());
  }
  if (IsFocused() && !m_bReadOnly) {
    CDuiString before = m_bPasswordMode ? CDuiString(m_iCaret, m_cPasswordChar) : m_sText.substr(0, m_iCaret);
    int x = rc.left + rt.MeasureText(before, font, 0, kTextSingleLine).cx;
    // Caret height is 1.25 times the font size, centred: size 12 gives 15, and in a 24-pixel
    // rectangle it starts (24 - 15) / 2 = 4 below the top.
    int h = font.size + font.size / 4;
    int top = rc.top + std::max(0, (rc.Height() - h) / 2);
    rt.DrawLine({x, top}, {x, top + h}, 1, CurrentTextColor());
  }
}

void CEditUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"maxchar") {
    SetMaxChar(ParseInt(value, 255));
  } else if (name == L"numberonly") {
    SetNumberOnly(ParseBool(value));
  } else if (name == L"password") {
    SetPasswordMode(ParseBool(value));
  } else if (name == L"passwordchar") {
    if (!value.empty()) SetPasswordChar(value[0]);
  } else if (name == L"readonly") {
    SetReadOnly(ParseBool(value));
  } else if (name == L"tipvalue" || name == L"prompttext") {
    SetTipValue(value);
  } else if (name == L"tipvaluecolor") {
    m_dwTipValueColor = ParseColor(value).value_or(m_dwTipValueColor);
  } else if (name == L"multiline") {
    m_bMultiLine = ParseBool(value);
    // The label also receives multiline, switching its word breaking.
    CLabelUI::SetAttribute(rawName, value);
  } else if (name == L"wantreturn") {
    m_bWantReturn = ParseBool(value);
  } else if (name == L"text") {
    SetText(value);
  } else {
    CLabelUI::SetAttribute(rawName, value);
  }
}

CRichEditUI::CRichEditUI() {
  m_bMultiLine = true;
  m_iMaxChar = 30000;
  m_uTextStyle = kTextLeft | kTextTop | kTextWordBreak;
}

CDuiString CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(const CDuiString& name) {
  if (name == L"RichEdit") return this;
  return CEditUI::GetInterface(name);
}

void CRichEditUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
  CEditUI::SetAttribute(name, value);
}

}  // namespace lumvey::ui
