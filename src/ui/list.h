#pragma once
// Lists: CListUI shows an optional header (CListHeaderUI with CListHeaderItemUI columns)
// over a scrolling body of items. Items are CListLabelElementUI (one text),
// CListTextElementUI (a text per column) or CListContainerElementUI (any controls in a
// row). Clicking an item selects it ("itemselect" from the list) and sends "itemclick"
// from the item; a double click sends "itemactivate".
#include "ui/button.h"
#include "ui/layouts.h"
#include "ui/list_item.h"

namespace lumvey::ui {

class CListHeaderItemUI : public CButtonUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  CListHeaderUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
 public:
  CListUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  CListHeaderUI* GetHeader() const { return m_pHeader; }
  CVerticalLayoutUI* GetList() const { return m_pList; }

  // The container operations act on the items (the header is reached through GetHeader).
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;

  TListInfoUI* GetListInfo() override;
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  void OwnerEvent(TEventUI& event) override;
  CPaintManagerUI* GetOwnerManager() const override { return m_pManager; }
  void EnsureVisible(int index);

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  void Reindex();
  // Moves the selection by `step` items, skipping hidden and disabled ones.
  void StepSelection(int step);

  CListHeaderUI* m_pHeader = nullptr;
  CVerticalLayoutUI* m_pList = nullptr;
  TListInfoUI m_ListInfo;
  int m_iCurSel = -1;
  bool m_bHeaderHidden = false;
};

// The extended list of the program's profile and macro pages: a list as above.
class CListExUI : public CListUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
};

class CListElementUI : public CControlUI, public CListItemState {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  bool Select(bool select = true, bool triggerEvent = true) override;
  UiSize EstimateSize(UiSize available) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(IRenderTarget& rt) override;
};

class CListLabelElementUI : public CListElementUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  void PaintText(IRenderTarget& rt) override;
};

class CListTextElementUI : public CListLabelElementUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  using CControlUI::GetText;
  using CControlUI::SetText;
  CDuiString GetText(int column) const;
  void SetText(int column, const CDuiString& text);
  void PaintText(IRenderTarget& rt) override;

 private:
  std::vector<CDuiString> m_texts;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public CListItemState {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  bool Select(bool select = true, bool triggerEvent = true) override;
  UiSize EstimateSize(UiSize available) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(IRenderTarget& rt) override;
};

}  // namespace lumvey::ui
