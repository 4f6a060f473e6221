#pragma once
// CControlUI: the base of every skinned control. A control has a name, a rectangle given
// by its parent's layout, the look the skin gives it (colours, border, images, text) and
// reacts to the events the paint manager routes to it. Containers own their children.
#include <cstdint>
#include <functional>

#include "ui/render_target.h"
#include "ui/ui_event.h"
#include "ui/ui_types.h"

namespace lumvey::ui {

class CPaintManagerUI;

// Flags of CControlUI::GetState / the button family.
enum ControlState : unsigned {
  UISTATE_FOCUSED = 0x01,
  UISTATE_SELECTED = 0x02,
  UISTATE_DISABLED = 0x04,
  UISTATE_HOT = 0x08,
  UISTATE_PUSHED = 0x10,
  UISTATE_READONLY = 0x20,
  UISTATE_CAPTURED = 0x40,
};

// Flags of FindControl.
enum FindFlags : unsigned {
  UIFIND_ALL = 0x0,
  UIFIND_VISIBLE = 0x1,
  UIFIND_ENABLED = 0x2,
  UIFIND_HITTEST = 0x4,       // only controls under the point (and taking the mouse)
  UIFIND_TOP_FIRST = 0x8,     // last child first: what is drawn on top is found first
  UIFIND_ME_FIRST = 0x80000000,
};

// Asked for each candidate; a non-null answer ends the search with that control.
using FindControlProc = std::function<CControlUI*(CControlUI*)>;

enum class CursorShape { kArrow, kHand, kIBeam, kWait, kCross, kUpArrow, kSizeAll, kSizeWE, kSizeNS, kNo };

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // ---- Identity ----
  const CDuiString& GetName() const { return m_sName; }
  void SetName(const CDuiString& name);
  // The class name a skin tag maps to ("Button" → "ButtonUI").
  virtual CDuiString GetClass() const;
  // A cheap type query by interface name ("Control", "Button", "Container", ...).
  virtual void* GetInterface(const CDuiString& name);

  // ---- Text ----
  // The text shown: a language key is resolved through the text query interface and the
  // language table; anything else is shown as written.
  virtual CDuiString GetText() const;
  // The text exactly as set (the language key, if it is one).
  const CDuiString& GetRawText() const { return m_sText; }
  virtual void SetText(const CDuiString& text);
  // Text that is never a language key: names the user chose (a profile called like a key
  // must show its own name).
  void SetTextLiteral(bool literal) { m_bTextLiteral = literal; }
  CDuiString GetToolTip() const;
  void SetToolTip(const CDuiString& text) { m_sToolTip = text; }
  const CDuiString& GetUserData() const { return m_sUserData; }
  void SetUserData(const CDuiString& data) { m_sUserData = data; }
  std::uintptr_t GetTag() const { return m_pTag; }
  void SetTag(std::uintptr_t tag) { m_pTag = tag; }
  // Notifications of this control and its children go to the notify pump of this name.
  CDuiString GetVirtualWnd() const;
  void SetVirtualWnd(const CDuiString& name) { m_sVirtualWnd = name; }

  // ---- Tree ----
  CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  CControlUI* GetParent() const { return m_pParent; }
  virtual CControlUI* FindControl(const FindControlProc& proc, unsigned flags, UiPoint point = {});
  // Called once the control belongs to a paint manager (after the builder set it up).
  virtual void DoInit() {}
  void Init();

  // ---- Position and size ----
  const UiRect& GetPos() const { return m_rcItem; }
  virtual void SetPos(const UiRect& rect, bool needInvalidate = true);
  // Moves the control and everything inside it (scrolling).
  virtual void Move(int dx, int dy, bool needInvalidate = true);
  // Skin values (96 DPI); the getters below them answer device pixels.
  void SetPadding(const UiRect& padding);
  UiRect GetPadding() const;
  void SetFixedXY(UiPoint xy);
  UiPoint GetFixedXY() const;
  void SetFixedWidth(int cx);
  int GetFixedWidth() const;
  void SetFixedHeight(int cy);
  int GetFixedHeight() const;
  void SetMinWidth(int cx);
  int GetMinWidth() const;
  void SetMaxWidth(int cx);
  int GetMaxWidth() const;
  void SetMinHeight(int cy);
  int GetMinHeight() const;
  void SetMaxHeight(int cy);
  int GetMaxHeight() const;
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool isFloat);
  // The size the control asks of its parent's layout; 0 means "stretch".
  virtual UiSize EstimateSize(UiSize available);

  // ---- State ----
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool visible = true);
  // Hidden by the parent (a tab page not shown, a hidden container).
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enabled = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
  bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
  bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();
  bool IsContextMenuUsed() const { return m_bMenuUsed; }
  void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
  CursorShape GetCursor() const { return m_cursor; }
  void SetCursor(CursorShape shape) { m_cursor = shape; }
  // What a click does (a button sends "click"); false when the control is not usable.
  virtual bool Activate();

  // ---- Look ----
  UiColor GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(UiColor color);
  UiColor GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(UiColor color);
  UiColor GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(UiColor color);
  const CDuiString& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const CDuiString& image);
  UiColor GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(UiColor color);
  const CDuiString& GetForeImage() const { return m_sForeImage; }
  void SetForeImage(const CDuiString& image);
  UiColor GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(UiColor color);
  UiColor GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(UiColor color);
  int GetBorderSize() const;
  void SetBorderSize(int size);
  void SetBorderSize(const UiRect& sides);
  UiSize GetBorderRound() const;
  void SetBorderRound(UiSize round);

  // ---- Attributes (what the builder sets from the layout) ----
  virtual void SetAttribute(const CDuiString& name, const CDuiString& value);
  // `name="value" ...` applied in order.
  void ApplyAttributeList(const CDuiString& list);

  // ---- Painting and events ----
  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // Asks for a new layout of this control (its size may have changed too).
  void NeedUpdate();
  void NeedParentUpdate();
  // Entry point for events: gives the event to DoEvent.
  void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);
  // Paints the control where it meets `paint`; false when nothing was painted.
  virtual bool DoPaint(IRenderTarget& rt, const UiRect& paint);
  // The control's own layers, back to front: background colour and image, state image,
  // fore colour and image, text. Containers paint their children after these.
  void PaintOwnLayers(IRenderTarget& rt);
  virtual void PaintBkColor(IRenderTarget& rt);
  virtual void PaintBkImage(IRenderTarget& rt);
  virtual void PaintStatusImage(IRenderTarget& rt) {}
  virtual void PaintForeColor(IRenderTarget& rt);
  virtual void PaintForeImage(IRenderTarget& rt);
  virtual void PaintText(IRenderTarget& rt) {}
  virtual void PaintBorder(IRenderTarget& rt);
  // Draws an image string over this control (or the image's own `dest`), optionally
  // tinted: `tintColor` is 0xRRGGBB, `tintAlpha` 0-255. False for an empty string.
  bool DrawImage(IRenderTarget& rt, const CDuiString& image, UiColor tintColor = 0,
                 int tintAlpha = 255, bool tint = false);
  bool DrawImage(IRenderTarget& rt, const CDuiString& image, const UiRect& dest);

  // Skin pixels → device pixels with the manager's DPI (unchanged without a manager).
  int Scale(int value) const;
  UiRect Scale(const UiRect& rect) const;

 protected:
  // Sends a notification from this control through its paint manager (if any).
  void SendNotify(const CDuiString& type, WParam wParam = 0, LParam lParam = 0, bool async = false);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sName;
  CDuiString m_sText;
  bool m_bTextLiteral = false;
  CDuiString m_sToolTip;
  CDuiString m_sUserData;
  CDuiString m_sVirtualWnd;
  std::uintptr_t m_pTag = 0;

  UiRect m_rcItem;
  UiRect m_rcPadding;       // skin pixels
  UiPoint m_cXY;            // skin pixels (float position)
  UiSize m_cxyFixed;        // skin pixels
  UiSize m_cxyMin;          // skin pixels
  UiSize m_cxyMax{9999, 9999};
  bool m_bFloat = false;

  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bMenuUsed = false;
  bool m_bUpdateNeeded = true;
  bool m_bInited = false;
  CursorShape m_cursor = CursorShape::kArrow;

  UiColor m_dwBackColor = 0;
  UiColor m_dwBackColor2 = 0;
  UiColor m_dwBackColor3 = 0;
  bool m_bGradientVertical = true;
  UiColor m_dwForeColor = 0;
  UiColor m_dwBorderColor = 0;
  UiColor m_dwFocusBorderColor = 0;
  int m_nBorderSize = 0;    // skin pixels
  UiRect m_rcBorderSize;    // per side, skin pixels; used when any side is set
  UiSize m_cxyBorderRound;  // skin pixels
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
};

}  // namespace lumvey::ui
