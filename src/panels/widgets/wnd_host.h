#pragma once
// CWndUI: a place in a layout for another window of the program. Whenever the control moves
// or is shown or hidden, the window it carries (when that window is a child of the control's
// own window) is moved over the control's rectangle and shown or hidden with it.
#include "platform/messages/message_types.h"
#include "ui/control.h"

namespace lumvey::panels {

class CWndUI : public ui::CControlUI {
 public:
  static constexpr wchar_t kInterface[] = L"Wnd";

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // The carried window; the null handle for none.
  void Attach(msg::Hwnd window);
  msg::Hwnd Detach();
  msg::Hwnd GetCarriedWindow() const { return m_hCarried; }

  void SetPos(const ui::UiRect& rect, bool needInvalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

 private:
  // Moves and shows or hides the carried window to match the control.
  void SyncCarriedWindow();

  msg::Hwnd m_hCarried;
};

}  // namespace lumvey::panels
