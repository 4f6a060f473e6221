#pragma once
// The layouts: a column, a row, a grid of equal cells and a stack of pages.
#include "ui/container.h"

namespace lumvey::ui {

// Children top to bottom. A child with a height keeps it (within its minimum and
// maximum); the others share what is left equally. Widths stretch unless fixed, and a
// fixed-width child is placed by "childalign".
class CVerticalLayoutUI : public CContainerUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  UiSize EstimateSize(UiSize available) override;
};

// Children left to right; the mirror image of the vertical layout.
class CHorizontalLayoutUI : public CContainerUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  UiSize EstimateSize(UiSize available) override;
};

// Children in rows of "columns" cells (or as many cells of "itemsize" as fit).
class CTileLayoutUI : public CContainerUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  int GetColumns() const { return m_nColumns; }
  void SetColumns(int columns);
  UiSize GetItemSize() const;
  void SetItemSize(UiSize size);
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 private:
  int m_nColumns = 1;
  UiSize m_szItem;  // skin pixels
};

// One child shown at a time ("selectedid" picks it); the others are hidden.
class CTabLayoutUI : public CContainerUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // Shows page `index`; sends "tabselect" (wParam new, lParam old) when it changed.
  bool SelectItem(int index, bool triggerEvent = true);
  bool SelectItem(CControlUI* control, bool triggerEvent = true);
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 private:
  int m_iCurSel = -1;
  int m_iInitSel = -1;  // "selectedid" read before the pages were added
};

}  // namespace lumvey::ui
