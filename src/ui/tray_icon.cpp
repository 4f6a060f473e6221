/*
 * Wraps one tray icon from the window host. CreateTrayIcon replaces any icon that exists, asks the
 * host for a new one and then sets its file, tooltip and visibility. The host's click callback
 * posts the owner's message with the icon id as it is at click time. Each setter returns false
 * until an icon exists, and DeleteTrayIcon and the destructor hide the icon and release it.
 */
#include "ui/tray_icon.h"

#include "platform/messages/window_messages.h"
#include "ui/window_wnd.h"

namespace lumvey::ui {

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

void CTrayIcon::CreateTrayIcon(msg::Hwnd owner, unsigned iconResourceId, const CDuiString& toolTip,
                               msg::MessageId message) {
  CreateTrayIcon(owner, CWindowWnd::IconResourceFile(iconResourceId), toolTip, message);
  // This is set after the file overload, which resets the id to 0. Reversing the two steps would
  // make every click report id 0.
  m_uIconId = iconResourceId;
}

void CTrayIcon::CreateTrayIcon(msg::Hwnd owner, const CDuiString& iconFile,
                               const CDuiString& toolTip, msg::MessageId message) {
  // Dropping the old icon first means a second call never leaves two icons in the tray.
  DeleteTrayIcon();
  m_uIconId = 0;
  m_sToolTip = toolTip;
  // The icon id is read when the click arrives, so SetIcon(id) later is reported too.
  m_pHost = GetWindowHost().CreateTrayIcon([this, owner, message](msg::MessageId mouse) {
    msg::PostMessage(owner, message, m_uIconId, static_cast<LParam>(mouse));
  });
  m_pHost->SetIcon(iconFile);
  m_pHost->SetToolTip(toolTip);
  m_pHost->SetVisible(true);
}

void CTrayIcon::DeleteTrayIcon() {
  if (m_pHost) m_pHost->SetVisible(false);
  m_pHost.reset();
}

bool CTrayIcon::SetTooltipText(const CDuiString& text) {
  if (!m_pHost) return false;
  m_sToolTip = text;
  m_pHost->SetToolTip(text);
  return true;
}

bool CTrayIcon::SetIcon(unsigned iconResourceId) {
  // The id is kept only when the file was applied, which means only while an icon exists.
  if (!SetIcon(CWindowWnd::IconResourceFile(iconResourceId))) return false;
  m_uIconId = iconResourceId;
  return true;
}

bool CTrayIcon::SetIcon(const CDuiString& iconFile) {
  if (!m_pHost) return false;
  m_pHost->SetIcon(iconFile);
  return true;
}

bool CTrayIcon::SetHideIcon() {
  if (!m_pHost) return false;
  m_pHost->SetVisible(false);
  return true;
}

bool CTrayIcon::SetShowIcon() {
  if (!m_pHost) return false;
  m_pHost->SetVisible(true);
  return true;
}

}  // namespace lumvey::ui
