#include "device_link/headless_link_window.h"

#include "device_link/commands.h"
#include "device_link/device_models.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"

namespace lumvey::link {

std::string FormatLinkEvent(const LinkEvent& e) {
  const std::string slot = std::to_string(e.slot);
  switch (e.kind) {
    case LinkEvent::kArrived:
    case LinkEvent::kRemoved:
      return std::string(e.kind == LinkEvent::kArrived ? "arrived " : "removed ") + slot + " " +
             DeviceTypeName(e.deviceType) + " " + RoleName(e.role) + " " + text::ToUtf8(e.path);
    case LinkEvent::kSwitched:
      return "switched " + slot + (e.toCable ? " cable" : " receiver");
  }
  return {};
}

HeadlessDevicePage::HeadlessDevicePage(size_t model)
    : m_model(model), m_wireless(model < kDeviceModelCount && DeviceModels()[model].wireless) {}

void HeadlessDevicePage::PollPower() {
  uint8_t status[kPowerStatusSize] = {};
  lastPowerResult = ReadPowerStatus(m_transport, status);
  ++powerPolls;
}

HeadlessLinkWindow::HeadlessLinkWindow(Listener listener) : m_listener(std::move(listener)) {
  m_window = msg::CreateWindow(
      [this](msg::Hwnd, msg::MessageId m, msg::WParam w, msg::LParam l) { return Proc(m, w, l); });
  m_detector = std::make_unique<CDeviceDetector>(m_slots, m_stop, m_window);
}

HeadlessLinkWindow::~HeadlessLinkWindow() {
  m_detector.reset();  // waits for the thread, answering its sends
  msg::DestroyWindow(m_window);
}

HeadlessDevicePage* HeadlessLinkWindow::Page(size_t model) {
  const auto it = m_pages.find(model);
  return it == m_pages.end() ? nullptr : it->second.get();
}

msg::LResult HeadlessLinkWindow::Proc(msg::MessageId message, msg::WParam wParam, msg::LParam lParam) {
  if (beforeHandling) beforeHandling(message, wParam);
  if (message == msg::kDeviceArrivedMessage) {
    if (wParam < DeviceSlots::size()) OnArrived(wParam);  // an index beyond the list is ignored
  } else if (message == msg::kDeviceRemovedMessage) {
    if (wParam < DeviceSlots::size()) OnRemoved(wParam);
  } else if (message == msg::kReceiverLinkMessage) {
    m_linkMessages.emplace_back(wParam, static_cast<int>(lParam));
  } else if (message == msg::AppMessages().softwareId) {
    ++m_instanceMessages;
  }
  return 0;
}

void HeadlessLinkWindow::Report(LinkEvent event) {
  if (m_listener) m_listener(event);
}

void HeadlessLinkWindow::ReportSwitch(size_t slot, LinkChange change) {
  if (change != LinkChange::kSwitchedToCable && change != LinkChange::kSwitchedToReceiver) return;
  const DeviceSlot row = SupportedDevices()[slot];
  const bool toCable = change == LinkChange::kSwitchedToCable;
  // The slot that now carries the commands: the cable row, or its receiver partner.
  const size_t cableSlot = IsSwitchingCableType(row.deviceType) ? slot : row.partnerSlot;
  const size_t used = toCable ? cableSlot : SupportedDevices()[cableSlot].partnerSlot;
  LinkEvent e;
  e.kind = LinkEvent::kSwitched;
  e.slot = used;
  e.deviceType = SupportedDevices()[used].deviceType;
  e.role = kRoleCommand;
  e.toCable = toCable;
  Report(e);
}

void HeadlessLinkWindow::OnArrived(size_t slot) {
  const DeviceSlot row = m_slots.Get(slot);
  m_paths[slot] = row.path;
  Report({LinkEvent::kArrived, slot, row.deviceType, row.role, row.path, false});
  if (row.role != kRoleCommand) return;
  const auto model = FindModelForSlot(row);
  if (!model) return;
  auto& page = m_pages[*model];
  if (!page) page = std::make_unique<HeadlessDevicePage>(*model);
  const LinkChange change = AttachOnArrival(m_slots, slot, *page, m_window);
  m_changes.push_back(change);
  if (page->Transport().IsOpen()) page->visible = true;
  if (const auto timer = TimerAfterSwitch(change)) page->selectorTimers[timer->id] = timer->period;
  ReportSwitch(slot, change);
}

void HeadlessLinkWindow::OnRemoved(size_t slot) {
  const DeviceSlot row = m_slots.Get(slot);
  Report({LinkEvent::kRemoved, slot, row.deviceType, row.role, m_paths[slot], false});
  m_paths[slot].clear();
  if (row.role != kRoleCommand) return;
  const auto model = FindModelForSlot(row);
  HeadlessDevicePage* page = model ? Page(*model) : nullptr;
  if (page == nullptr) return;
  const LinkChange change = DetachOnRemoval(m_slots, slot, *page, m_window);
  m_changes.push_back(change);
  // The page stays; its selector option is hidden until the device comes back.
  if (change == LinkChange::kDetached || change == LinkChange::kSwitchFailed) page->visible = false;
  if (const auto timer = TimerAfterSwitch(change)) page->selectorTimers[timer->id] = timer->period;
  ReportSwitch(slot, change);
}

}  // namespace lumvey::link
