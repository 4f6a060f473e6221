// The main window's part of synchronised lighting: the light synchronisation thread (slot 8),
// "deng_same_mode" and the devices' synchronisation checks.
#include "app/main_window.h"
#include "devices/synchronised_lighting.h"
#include "panels/device_option.h"
#include "platform/trace/trace.h"
#include "ui/control_lookup.h"
#include "ui/option.h"

namespace lumvey::app {

void CMainWnd::StartLightSyncThread() {
  if (m_lightSync) return;
  m_lightSync = std::make_unique<devices::LightSyncThread>(m_syncClock);
  UpdateLightSyncDevices();
  m_lightSync->Start();
}

void CMainWnd::UpdateLightSyncDevices() {
  if (!m_lightSync) return;
  std::vector<devices::COssiranUSBDevice*> devices;
  for (auto& p : m_pages) devices.push_back(&p.page->Device());
  m_lightSync->SetDevices(std::move(devices));
}

void CMainWnd::StartSynchronisedLighting(panels::CDevicePageUI& selected) {
  const auto shared = devices::SharedSettingsFrom(selected.Family(), selected.Device().GetLightSettings());
  if (!shared || !m_lightSync) return;  // the mode has no shared effect: nothing happens
  m_lightSync->SetSettings(*shared);
  for (auto& p : m_pages) {
    if (!IsConnected(p)) continue;
    if (!devices::JoinSynchronisedLighting(p.page->Device(), *shared)) continue;
    // The check lets the user take a device out of the synchronisation again.
    if (auto* check = ui::FindControlAs<ui::COptionUI>(m_pm, p.option, L"synchro_device_select")) check->SetVisible(true);
    p.option->SetSynchronised(true);
    p.page->Device().RefreshPage();
  }
  m_lightSync->Wake();
}

void CMainWnd::OnSynchronisationCheck(ui::TNotifyUI& msg) {
  DevicePage* page = FindPageOfOption(msg.pSender);
  if (page == nullptr) return;
  const bool on = page->option->IsSynchronised();
  page->page->Device().SetLightSync(on);
  if (on && m_lightSync) m_lightSync->Wake();
}

}  // namespace lumvey::app
