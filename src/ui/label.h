#pragma once
// CLabelUI: a control that shows one text with a font of the font table, a colour, an
// alignment and a padding.
#include "ui/control.h"

namespace lumvey::ui {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  int GetFont() const { return m_iFont; }
  void SetFont(int id);
  // The font to draw with (scaled); the window's default font for -1 or an unknown id.
  FontSpec GetFontSpec() const;
  unsigned GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(unsigned style);
  UiColor GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(UiColor color);
  UiColor GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetDisabledTextColor(UiColor color);
  UiRect GetTextPadding() const;
  void SetTextPadding(const UiRect& padding);
  // With automatic width the label is as wide as its text.
  void SetAutoCalcWidth(bool on);
  void SetAutoCalcHeight(bool on);
  void SetText(const CDuiString& text) override;

  UiSize EstimateSize(UiSize available) override;
  void PaintText(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  // The text colour for the current state; subclasses add their states.
  virtual UiColor CurrentTextColor() const;
  // Draws `text` inside the control with the current style.
  void DrawTextInside(IRenderTarget& rt, const CDuiString& text, UiColor color);

  int m_iFont = -1;
  unsigned m_uTextStyle = kTextLeft | kTextVCenter | kTextSingleLine;
  UiColor m_dwTextColor = 0;
  UiColor m_dwDisabledTextColor = 0;
  UiRect m_rcTextPadding;  // skin pixels
  bool m_bAutoCalcWidth = false;
  bool m_bAutoCalcHeight = false;
};

// Parses "left"/"center"/"right" and "top"/"vcenter"/"bottom" into TextFormat bits.
unsigned ParseHAlign(const CDuiString& value);
unsigned ParseVAlign(const CDuiString& value);

}  // namespace lumvey::ui
