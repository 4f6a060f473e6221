/*
 * Plays the main window's part without a screen: the window procedure hands 3090 and 3091 to
 * DeviceArrivals, which calls back into this object as its IDevicePages to build pages on demand
 * and report each change; pages are kept per model, and their visibility and selector timers are
 * updated after every attach, detach or switch.
 */
#include "device_link/headless_link_window.h"

#include "device_link/commands.h"
#include "families/device_families.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"

namespace lumvey::link {

// A model index outside the family table gives a page with Wireless() false rather than a fault.
HeadlessDevicePage::HeadlessDevicePage(size_t model)
    : m_model(model), m_wireless(model < families::Families().size() && families::Families()[model].wireless) {}

void HeadlessDevicePage::PollPower() {
  uint8_t status[kPowerStatusSize] = {};
  lastPowerResult = ReadPowerStatus(m_transport, status);
  ++powerPolls;
}

HeadlessLinkWindow::HeadlessLinkWindow(Listener listener) : m_listener(std::move(listener)) {
  m_window = msg::CreateWindow(
      [this](msg::Hwnd, msg::MessageId m, msg::WParam w, msg::LParam l) { return Proc(m, w, l); });
  m_detector = std::make_unique<CDeviceDetector>(m_slots, m_stop, m_window);
  IDevicePages& pages = *this;
  m_arrivals = std::make_unique<DeviceArrivals>(m_slots, pages, m_window);
}

HeadlessLinkWindow::~HeadlessLinkWindow() {
  // The thread is joined while the window still exists, so a send it is blocked in can still be
  // answered.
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
    m_arrivals->OnArrived(wParam);
  } else if (message == msg::kDeviceRemovedMessage) {
    m_arrivals->OnRemoved(wParam);
  } else if (message == msg::kReceiverLinkMessage) {
    m_linkMessages.emplace_back(wParam, static_cast<int>(lParam));
  } else if (message == msg::AppMessages().softwareId) {
    ++m_instanceMessages;
  }
  return 0;
}

void HeadlessLinkWindow::OnLinkEvent(const LinkEvent& event) {
  if (m_listener) m_listener(event);
}

ILinkedDevice* HeadlessLinkWindow::PageForModel(size_t model) {
  // operator[] inserts an empty entry on first use, so every model index gets a page and nullptr
  // is never returned.
  auto& page = m_pages[model];
  if (!page) page = std::make_unique<HeadlessDevicePage>(model);
  return page.get();
}

void HeadlessLinkWindow::OnLinkChanged(size_t model, ILinkedDevice& device, LinkChange change) {
  // Every page passed here comes from PageForModel, so the cast holds.
  auto& page = static_cast<HeadlessDevicePage&>(device);
  m_changes.push_back(change);
  // The page stays; its selector option is hidden until the device comes back.
  if (change == LinkChange::kDetached || change == LinkChange::kSwitchFailed) {
    page.visible = false;
  } else if (page.Transport().IsOpen()) {
    page.visible = true;
  }
  if (const auto timer = TimerAfterSwitch(change)) page.selectorTimers[timer->id] = timer->period;
}

}  // namespace lumvey::link
