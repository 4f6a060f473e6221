#pragma once
// CProgressUI: a value between "min" and "max" shown as a filled part, left to right
// ("hor", the default) or bottom to top. CSliderUI adds a thumb the user drags: while it
// moves the slider sends "movevaluechanged", on release "valuechanged" (also after a
// click on the track, an arrow key or the wheel).
#include "ui/label.h"

namespace lumvey::ui {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int min);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int max);
  int GetValue() const { return m_nValue; }
  // Clamped into [min, max].
  virtual void SetValue(int value);

  void PaintForeColor(IRenderTarget& rt) override;
  void PaintForeImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  // The part of the control that shows the value.
  UiRect FilledRect() const;

  bool m_bHorizontal = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
};

class CSliderUI : public CProgressUI {
 public:
  CSliderUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  int GetChangeStep() const { return m_nStep; }
  void SetChangeStep(int step);
  UiSize GetThumbSize() const;
  void SetThumbSize(UiSize size);
  UiRect GetThumbRect() const;
  void SetThumbImage(const CDuiString& image) { m_sThumbImage = image; Invalidate(); }
  void SetThumbHotImage(const CDuiString& image) { m_sThumbHotImage = image; Invalidate(); }
  void SetThumbPushedImage(const CDuiString& image) { m_sThumbPushedImage = image; Invalidate(); }
  // Whether dragging sends "movevaluechanged" (on unless "sendmove" is false).
  void SetCanSendMove(bool on) { m_bSendMove = on; }

  void SetEnabled(bool enabled = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  int ValueFromPoint(UiPoint point) const;
  // Sets the value as the user's change and sends `type` when it changed.
  void UserSetValue(int value, const wchar_t* type);

  int m_nStep = 1;
  UiSize m_szThumb{10, 10};  // skin pixels
  unsigned m_uButtonState = 0;
  bool m_bSendMove = true;
  int m_nPressValue = 0;  // the value when the drag began
  CDuiString m_sThumbImage;
  CDuiString m_sThumbHotImage;
  CDuiString m_sThumbPushedImage;
  UiColor m_dwThumbColor = 0;
};

}  // namespace lumvey::ui
