#pragma once
// CComboUI: shows the selected item's text; a click opens the drop-down list under it
// (drawn by the paint manager above the window's content). Picking an item, or Up/Down
// while the combo has the focus, selects it and sends "itemselect" from the combo
// (wParam new index, lParam old index). "dropboxsize" gives the list's width (0: the
// combo's) and greatest height.
#include "ui/container.h"
#include "ui/list_item.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

class CComboUI : public CContainerUI, public IListOwnerUI, public IPopupOwnerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;

  // The selected item's text (or the combo's own text when nothing is selected).
  CDuiString GetText() const override;
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  void OwnerEvent(TEventUI& event) override;
  CPaintManagerUI* GetOwnerManager() const override { return m_pManager; }
  bool IsDropped() const { return m_bDropped; }
  UiSize GetDropBoxSize() const;
  void SetDropBoxSize(UiSize size);
  bool Activate() override;

  // IPopupOwnerUI
  UiRect GetPopupRect() override;
  void LayoutPopup() override;
  void PaintPopup(IRenderTarget& rt) override;
  CControlUI* FindPopupControl(UiPoint point) override;
  CControlUI* GetPopupControl() override { return this; }
  void OnPopupClosed() override;

  CControlUI* FindControl(const FindControlProc& proc, unsigned flags, UiPoint point = {}) override;
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  void Move(int dx, int dy, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(IRenderTarget& rt, const UiRect& paint) override;
  void PaintStatusImage(IRenderTarget& rt) override;
  void PaintText(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 private:
  void Reindex();
  void StepSelection(int step);
  int ItemHeight(CControlUI* item);

  TListInfoUI m_ListInfo;
  int m_iCurSel = -1;
  bool m_bDropped = false;
  int m_iDropScroll = 0;
  UiSize m_szDropBox{0, 150};  // skin pixels
  unsigned m_uButtonState = 0;
  int m_iFont = -1;
  UiRect m_rcTextPadding{4, 0, 4, 0};
  UiColor m_dwTextColor = 0;
  UiColor m_dwDisabledTextColor = 0;
  UiColor m_dwDropBkColor = 0xFF2B2D31;
  UiColor m_dwDropBorderColor = 0xFF3F4248;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
};

}  // namespace lumvey::ui
