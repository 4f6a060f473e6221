#pragma once
// CTrayIcon: the program's icon in the notification area. A click on it reaches the
// owner window as the callback message (1025 unless another is given) with wParam = the
// icon id and lParam = the mouse message: 0x202 after the left button, 0x205 after the
// right one. The message is posted, so it arrives on the owner's thread.
#include <memory>

#include "platform/messages/app_messages.h"
#include "ui/window_host.h"

namespace lumvey::ui {

class CTrayIcon {
 public:
  CTrayIcon() = default;
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // `iconResourceId` names the skin's "icon/<id>.png".
  void CreateTrayIcon(msg::Hwnd owner, unsigned iconResourceId, const CDuiString& toolTip,
                      msg::MessageId message = msg::kTrayIconMessage);
  void CreateTrayIcon(msg::Hwnd owner, const CDuiString& iconFile, const CDuiString& toolTip,
                      msg::MessageId message = msg::kTrayIconMessage);
  void DeleteTrayIcon();
  bool SetTooltipText(const CDuiString& text);
  CDuiString GetTooltipText() const { return m_sToolTip; }
  bool SetIcon(unsigned iconResourceId);
  bool SetIcon(const CDuiString& iconFile);
  bool SetHideIcon();
  bool SetShowIcon();
  bool IsVisible() const { return m_pHost && m_pHost->IsVisible(); }
  bool Enabled() const { return m_pHost != nullptr; }

 private:
  std::unique_ptr<ITrayIconHost> m_pHost;
  CDuiString m_sToolTip;
  unsigned m_uIconId = 0;
};

}  // namespace lumvey::ui
