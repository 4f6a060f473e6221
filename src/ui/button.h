#pragma once
// CButtonUI: a label that can be pressed. It tracks hover and press, paints the image and
// text colour of its state, and sends "click" when the left button is released over it
// (or Space/Return is pressed while it has the focus).
#include "ui/label.h"

namespace lumvey::ui {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  unsigned GetState() const { return m_uButtonState; }
  bool Activate() override;
  void SetEnabled(bool enabled = true) override;

  const CDuiString& GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(const CDuiString& image);
  const CDuiString& GetHotImage() const { return m_sHotImage; }
  void SetHotImage(const CDuiString& image);
  const CDuiString& GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(const CDuiString& image);
  const CDuiString& GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(const CDuiString& image);
  const CDuiString& GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(const CDuiString& image);
  void SetHotForeImage(const CDuiString& image);
  void SetPushedForeImage(const CDuiString& image);
  void SetHotTextColor(UiColor color);
  void SetPushedTextColor(UiColor color);
  void SetFocusedTextColor(UiColor color);
  void SetHotBkColor(UiColor color);
  void SetPushedBkColor(UiColor color);

  void DoEvent(TEventUI& event) override;
  void PaintBkColor(IRenderTarget& rt) override;
  void PaintStatusImage(IRenderTarget& rt) override;
  void PaintForeImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  UiColor CurrentTextColor() const override;
  // The image for the current state, falling back to the normal image.
  const CDuiString& StateImage() const;

  unsigned m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedForeImage;
  UiColor m_dwHotTextColor = 0;
  UiColor m_dwPushedTextColor = 0;
  UiColor m_dwFocusedTextColor = 0;
  UiColor m_dwHotBkColor = 0;
  UiColor m_dwPushedBkColor = 0;
};

}  // namespace lumvey::ui
