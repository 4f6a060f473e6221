#pragma once
// CContainerUI: a control that owns and lays out children. The base container stacks
// every child over its whole inner area; the layouts arrange them in a row, a column, a
// grid or as pages. Content larger than the container scrolls when the skin enables a
// scroll bar ("vscrollbar", "hscrollbar"); the wheel and the bar's thumb move it.
#include <vector>

#include "ui/control.h"

namespace lumvey::ui {

// What the dialog builder needs to put children into a control.
class IContainerUI {
 public:
  virtual ~IContainerUI() = default;
  virtual CControlUI* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(CControlUI* control) const = 0;
  virtual bool SetItemIndex(CControlUI* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* control) = 0;
  virtual bool AddAt(CControlUI* control, int index) = 0;
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
  virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
  virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
 public:
  CContainerUI() = default;
  ~CContainerUI() override;

  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  // ---- Children (owned; deleted with the container unless auto-destroy is off) ----
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  // Takes the child out; it is deleted (after the current event) unless doNotDestroy.
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
  void SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }
  // The first control named `name` inside this container.
  CControlUI* FindSubControl(const CDuiString& name);

  // ---- Layout values (skin pixels in, device pixels out) ----
  UiRect GetInset() const;
  void SetInset(const UiRect& inset);
  int GetChildPadding() const;
  void SetChildPadding(int padding);
  // Alignment of children narrower (taller) than the container: kTextLeft/Center/Right
  // and kTextTop/VCenter/Bottom.
  void SetChildAlign(unsigned align);
  void SetChildVAlign(unsigned align);
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool enabled = true) { m_bMouseChildEnabled = enabled; }

  // ---- Scrolling ----
  void EnableScrollBar(bool vertical = true, bool horizontal = false);
  UiSize GetScrollPos() const { return m_szScrollPos; }
  UiSize GetScrollRange() const { return m_szScrollRange; }
  void SetScrollPos(UiSize pos);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void HomeUp();
  void EndDown();
  void LineLeft();
  void LineRight();
  // Scrolls so that `control` (a descendant) is fully visible.
  void EnsureVisible(CControlUI* control);

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  CControlUI* FindControl(const FindControlProc& proc, unsigned flags, UiPoint point = {}) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetPos(const UiRect& rect, bool needInvalidate = true) override;
  void Move(int dx, int dy, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(IRenderTarget& rt, const UiRect& paint) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 protected:
  // The area children are laid out in: the rectangle minus inset and scroll bars.
  UiRect ContentRect() const;
  // Places a floating child by its "pos" relative to this container.
  void SetFloatPos(CControlUI* child);
  // After the layout measured its content: updates the scroll range and, when a bar
  // appears or disappears, lays out once more. `content` is the full content size.
  void ProcessScrollBar(UiSize content);
  UiRect VScrollBarRect() const;
  UiRect HScrollBarRect() const;
  UiRect VThumbRect() const;
  UiRect HThumbRect() const;
  void PaintScrollBars(IRenderTarget& rt);
  void ReleaseChild(CControlUI* control, bool doNotDestroy);
  // The column (vertical) or row layout shared by the two linear layouts.
  void LayoutLinear(bool vertical);

  std::vector<CControlUI*> m_items;
  UiRect m_rcInset;             // skin pixels
  int m_iChildPadding = 0;      // skin pixels
  unsigned m_uChildAlign = kTextLeft;
  unsigned m_uChildVAlign = kTextTop;
  bool m_bAutoDestroy = true;
  bool m_bDelayedDestroy = true;
  bool m_bMouseChildEnabled = true;
  bool m_bScrollProcess = false;

  bool m_bVScrollEnabled = false;
  bool m_bHScrollEnabled = false;
  bool m_bVScrollShown = false;
  bool m_bHScrollShown = false;
  UiSize m_szScrollPos;
  UiSize m_szScrollRange;
  int m_nScrollBarSize = 8;     // skin pixels
  UiColor m_dwScrollTrackColor = 0x30FFFFFF;
  UiColor m_dwScrollThumbColor = 0x80FFFFFF;
  // Thumb drag: which bar (0 none, 1 vertical, 2 horizontal) and where it started.
  int m_nScrollDrag = 0;
  UiPoint m_ptDragStart;
  UiSize m_szDragStartPos;
};

}  // namespace lumvey::ui
