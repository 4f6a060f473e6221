#pragma once
// CSelectPanelUI: the container of a device picture's key buttons. Pressing the left button
// on the panel itself (not on a key) and dragging spans a selection rectangle; on release
// every key button child the rectangle touches becomes selected and every other one
// unselected, and the panel sends "click_select_end". A click without a drag changes no
// selection.
#include "ui/layouts.h"

namespace lumvey::panels {

inline constexpr wchar_t kClickSelectEnd[] = L"click_select_end";

class CSelectPanelUI : public ui::CVerticalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"SelectPanel";

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  bool IsArmed() const { return m_bArmed; }
  bool IsDragging() const { return m_bDragging; }
  // The rectangle of the drag under way or of the last one (normalised).
  const ui::UiRect& GetSelectRect() const { return m_rcSelect; }

  void DoEvent(ui::TEventUI& event) override;
  // The children, then the rectangle of a drag under way on top of them.
  bool DoPaint(ui::IRenderTarget& rt, const ui::UiRect& paint) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  void UpdateSelectRect(ui::UiPoint current);
  void FinishDrag();

  bool m_bArmed = false;
  bool m_bDragging = false;
  ui::UiPoint m_ptPress;
  ui::UiPoint m_ptCurrent;
  ui::UiRect m_rcSelect;
  ui::UiColor m_dwSelectBkColor = 0x333D8BFF;
  ui::UiColor m_dwSelectBorderColor = 0xFF3D8BFF;
};

}  // namespace lumvey::panels
