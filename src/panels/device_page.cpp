#include "panels/device_page.h"

#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {

CDevicePageUI::~CDevicePageUI() = default;

void CDevicePageUI::AttachToWindow(msg::Hwnd mainWindow) { m_mainWindow = mainWindow; }

void CDevicePageUI::SetWindowShown(bool shown) {
  if (m_windowShown.exchange(shown) != shown) OnPreviewShownChanged();
}

bool CDevicePageUI::PreviewShown() const { return m_windowShown.load(); }

ui::CControlUI* CDevicePageUI::FindPageControl(const std::wstring& name) const {
  ui::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr) return nullptr;
  ui::CControlUI* found = pm->FindSubControlByName(const_cast<CDevicePageUI*>(this), name);
  if (found == nullptr) trace::Write(L"device page: no control named " + name);
  return found;
}

void CDevicePageUI::PostJob(PageJob job) {
  if (m_mainWindow == msg::Hwnd{}) return;
  msg::PostMessage(m_mainWindow, msg::kDevicePageJobMessage, static_cast<msg::WParam>(job),
                   reinterpret_cast<msg::LParam>(this));
}

}  // namespace lumvey::panels
