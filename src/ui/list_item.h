#pragma once
// What lists and combos share: the look of their items (TListInfoUI, set by the "item..."
// attributes of the owner) and the two roles, owner and item.
#include <vector>

#include "ui/control.h"

namespace lumvey::ui {

struct TListInfoUI {
  int nFont = -1;
  unsigned uTextStyle = kTextLeft | kTextVCenter | kTextSingleLine;
  UiRect rcTextPadding{4, 0, 4, 0};  // skin pixels
  int nItemHeight = 24;              // skin pixels, for items without a height
  UiColor dwTextColor = 0;
  UiColor dwBkColor = 0;
  UiColor dwSelectedTextColor = 0;
  UiColor dwSelectedBkColor = 0;
  UiColor dwHotTextColor = 0;
  UiColor dwHotBkColor = 0;
  UiColor dwDisabledTextColor = 0;
  UiColor dwLineColor = 0;
  CDuiString sBkImage;
  CDuiString sSelectedImage;
  CDuiString sHotImage;
  bool bShowHLine = false;
  // Column x ranges (device pixels) taken from the list header; empty: one column.
  std::vector<std::pair<int, int>> columns;
};

// Sets one "item..." attribute; false when `name` is not one of them.
bool SetListInfoAttribute(TListInfoUI& info, const CDuiString& name, const CDuiString& value);

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  // Selects item `index` (-1: none). With triggerEvent a change sends "itemselect" from
  // the owner with wParam = new index and lParam = old index.
  virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
  // Keys and the wheel that reach an item are handled by its owner.
  virtual void OwnerEvent(TEventUI& event) = 0;
  virtual CPaintManagerUI* GetOwnerManager() const = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  virtual void SetOwner(IListOwnerUI* owner) = 0;
  virtual bool IsSelected() const = 0;
  // Marks the item; selecting through the item also tells the owner.
  virtual bool Select(bool select = true, bool triggerEvent = true) = 0;
};

// The behaviour every item shares, for items built on any control class.
class CListItemState : public IListItemUI {
 public:
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
  bool IsSelected() const override { return m_bSelected; }

 protected:
  // Handles the events an item reacts to; true when it used the event.
  bool HandleItemEvent(CControlUI& self, TEventUI& event);
  bool SelectItemState(CControlUI& self, bool select, bool triggerEvent);
  // Background, images and line of the item for its state.
  void PaintItemBackground(CControlUI& self, IRenderTarget& rt);
  UiColor ItemTextColor(const CControlUI& self) const;

  int m_iIndex = -1;
  IListOwnerUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

}  // namespace lumvey::ui
