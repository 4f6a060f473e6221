#pragma once
// COptionUI: a button with a selected state. Options that share a "group" are exclusive
// (selecting one deselects the others, clicking the selected one keeps it); an option
// without a group toggles like a check box. Every change of the state sends
// "selectchanged" from the option that changed. A click sends "click" first.
// "bindtablayoutname"/"bindtabindex" make a selected option show a page of a tab layout.
#include "ui/button.h"

namespace lumvey::ui {

class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  const CDuiString& GetGroup() const { return m_sGroupName; }
  void SetGroup(const CDuiString& group);
  bool IsSelected() const { return m_bSelected; }
  virtual void Selected(bool selected, bool triggerEvent = true);
  bool Activate() override;

  void SetSelectedImage(const CDuiString& image);
  void SetSelectedHotImage(const CDuiString& image);
  void SetSelectedPushedImage(const CDuiString& image);
  void SetSelectedTextColor(UiColor color);
  void SetSelectedBkColor(UiColor color);
  void SetBindTab(const CDuiString& tabLayoutName, int index);

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  void PaintBkColor(IRenderTarget& rt) override;
  void PaintStatusImage(IRenderTarget& rt) override;
  void PaintForeImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  UiColor CurrentTextColor() const override;
  void ShowBoundTab();

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedPushedImage;
  CDuiString m_sSelectedDisabledImage;
  CDuiString m_sSelectedForeImage;
  UiColor m_dwSelectedTextColor = 0;
  UiColor m_dwSelectedBkColor = 0;
  CDuiString m_sBindTabName;
  int m_iBindTabIndex = -1;
};

// A check box is an option without a group.
class CCheckBoxUI : public COptionUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  bool GetCheck() const { return IsSelected(); }
  void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
};

}  // namespace lumvey::ui
