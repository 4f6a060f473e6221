#pragma once
// CEditUI: a one-line text field. Typed characters go in at the caret; "maxchar" limits
// the length, "numberonly" takes digits only, "password" shows a mask character. Every
// change sends "textchanged"; Return sends "return"; losing the focus sends "killfocus"
// (from the paint manager), which is where the program reads the value.
// CRichEditUI: the multi-line variant (Return starts a new line unless "wantreturn" is
// off).
#include "ui/label.h"

namespace lumvey::ui {

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  // What the user typed is data, never a language key: shown and returned as is.
  CDuiString GetText() const override { return m_sText; }
  void SetText(const CDuiString& text) override;
  int GetMaxChar() const { return m_iMaxChar; }
  void SetMaxChar(int maxChar);
  bool IsNumberOnly() const { return m_bNumberOnly; }
  void SetNumberOnly(bool on);
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetPasswordMode(bool on);
  void SetPasswordChar(wchar_t c);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(bool on);
  // Shown greyed while the field is empty.
  void SetTipValue(const CDuiString& text) { m_sTipValue = text; Invalidate(); }
  // Caret position (0..length) and selection.
  int GetCaret() const { return m_iCaret; }
  void SetSel(int start, int end);
  void SetSelAll() { SetSel(0, static_cast<int>(m_sText.size())); }
  // Replaces the selection (or inserts at the caret) as if typed, within the limits.
  void ReplaceSel(const CDuiString& text);
  int GetTextLength() const { return static_cast<int>(m_sText.size()); }

  void DoEvent(TEventUI& event) override;
  void PaintText(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  // Keeps the characters the field accepts; cuts at "maxchar".
  CDuiString Filter(const CDuiString& text, size_t room) const;
  bool IsMultiLine() const { return m_bMultiLine; }
  int CaretFromPoint(UiPoint point) const;

  int m_iMaxChar = 255;
  bool m_bNumberOnly = false;
  bool m_bPasswordMode = false;
  wchar_t m_cPasswordChar = L'*';
  bool m_bReadOnly = false;
  bool m_bMultiLine = false;
  bool m_bWantReturn = true;
  CDuiString m_sTipValue;
  UiColor m_dwTipValueColor = 0xFFBAC0C5;
  int m_iCaret = 0;
  int m_iSelStart = 0;  // == m_iCaret when nothing is selected
};

class CRichEditUI : public CEditUI {
 public:
  CRichEditUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;
};

}  // namespace lumvey::ui
