#pragma once
// Skinned popup menus. A menu file is a layout whose root is a <Menu> (a column) of
// <MenuElement> items (buttons with a name, a text and optional user data); anything else
// in it (a separator line, a label) is drawn but not chosen.
//
//   <Window><Menu width="180" inset="4,4,4,4">
//     <MenuElement name="setwnd_menu" text="menu_settings" height="30"/>
//     <Control height="1" bkcolor="#FF3A3D44"/>
//     <MenuElement name="exit" text="menu_exit" height="30"/>
//   </Menu></Window>
//
// CMenuWnd shows a menu at a point of the screen. Choosing an item posts the menu-command
// record (MenuCmd, made with CPaintManagerUI::NewPtr; the owner frees it with DeletePtr)
// to the owner window as message 1145 with the record in wParam, and closes the menu.
// A click outside the menu (the menu losing the focus) or Escape closes it without a
// command. The menu window deletes itself when closed.
#include "ui/button.h"
#include "ui/layouts.h"
#include "ui/window_impl_base.h"

namespace lumvey::ui {

// Our own extended style: a popup that closes when the user clicks outside it.
inline constexpr unsigned UI_WS_EX_POPUPMENU = 0x40000000;

struct MenuCmd {
  CDuiString szName;
  CDuiString szUserData;
  CDuiString szText;
  bool bChecked = false;
};

class CMenuUI : public CVerticalLayoutUI {
 public:
  CDuiString GetClass() const override { return L"MenuUI"; }
  void* GetInterface(const CDuiString& name) override;
};

class CMenuElementUI : public CButtonUI {
 public:
  CDuiString GetClass() const override { return L"MenuElementUI"; }
  void* GetInterface(const CDuiString& name) override;
  bool IsChecked() const { return m_bChecked; }
  void SetChecked(bool checked);
  void PaintStatusImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 private:
  bool m_bChecked = false;
  CDuiString m_sCheckImage;
};

class CMenuWnd : public WindowImplBase {
 public:
  // Builds `xml` (a file of the skin, an alias or XML text) and shows it with its top-left
  // corner at `point` (screen pixels), moved so that it stays on the screen. Null when the
  // menu cannot be built. The window deletes itself when it closes.
  static CMenuWnd* CreateMenu(msg::Hwnd owner, const CDuiString& xml, UiPoint point);

  // The menu on screen now (the last one shown), or null; automation finds its items.
  static CMenuWnd* Shown();

  // The menu's items (to check, hide or disable some before the user sees them).
  CMenuElementUI* FindItem(const CDuiString& name);

  void Notify(TNotifyUI& msg) override;
  msg::LResult HandleMessage(MessageId uMsg, WParam wParam, LParam lParam) override;

 protected:
  CDuiString GetWindowClassName() const override { return L"MenuWnd"; }
  CDuiString GetSkinFile() override { return m_sXml; }
  void InitWindow() override;
  void OnFinalMessage(msg::Hwnd hWnd) override;

 private:
  CMenuWnd(msg::Hwnd owner, CDuiString xml) : m_hOwner(owner), m_sXml(std::move(xml)) {}
  // The size the menu's items ask for (device pixels).
  UiSize MeasureMenu();

  msg::Hwnd m_hOwner;
  CDuiString m_sXml;
  bool m_bCommandSent = false;
};

}  // namespace lumvey::ui
