#pragma once
// A main window without a screen: it plays the main window's part in device discovery for
// programs that have no UI (`lumveyctl watch`) and for tests. It owns the slots and the
// detection thread, keeps one device page per model as a plain record with a real command
// transport, and on 3090 / 3091 attaches, detaches and switches exactly as the main window
// does. Every arrival, removal and switch is also reported to a listener, on the window's
// thread, in the order it happened.
//
// Create it on the thread that runs the message loop; it lives and dies there.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_link/command_transport.h"
#include "device_link/device_arrivals.h"
#include "device_link/device_detector.h"
#include "device_link/device_slots.h"
#include "device_link/link_switch.h"
#include "device_link/stop_event.h"
#include "platform/messages/message_types.h"

namespace lumvey::link {

// One device page, as a plain record.
class HeadlessDevicePage : public ILinkedDevice {
 public:
  explicit HeadlessDevicePage(size_t model);

  CCommandTransport& Transport() override { return m_transport; }
  bool OnReceiver() const override { return m_onReceiver; }
  void SetOnReceiver(bool onReceiver) override { m_onReceiver = onReceiver; }
  bool Wireless() const override { return m_wireless; }
  void PollPower() override;
  size_t ModelIndex() const override { return m_model; }

  bool visible = false;  // the selector option is shown while the device is attached
  int powerPolls = 0;
  int lastPowerResult = 0;
  // Timers the selector item was given after a switch.
  std::map<unsigned, std::chrono::milliseconds> selectorTimers;

 private:
  size_t m_model;
  bool m_wireless;
  bool m_onReceiver = false;
  CCommandTransport m_transport;
};

class HeadlessLinkWindow : private IDevicePages {
 public:
  using Listener = std::function<void(const LinkEvent&)>;

  explicit HeadlessLinkWindow(Listener listener = {});
  // Stops the detection thread (answering its sends meanwhile), then destroys the window.
  ~HeadlessLinkWindow();
  HeadlessLinkWindow(const HeadlessLinkWindow&) = delete;
  HeadlessLinkWindow& operator=(const HeadlessLinkWindow&) = delete;

  bool StartDetection() { return m_detector->Start(); }
  bool StopDetection(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) {
    return m_detector->Stop(timeout);
  }

  msg::Hwnd Window() const { return m_window; }
  DeviceSlots& Slots() { return m_slots; }
  StopEvent& StopSignal() { return m_stop; }
  CDeviceDetector& Detector() { return *m_detector; }
  DeviceArrivals& Arrivals() { return *m_arrivals; }

  // The page of a model (row of families::Families()), once built.
  HeadlessDevicePage* Page(size_t model);
  int InstanceMessages() const { return m_instanceMessages; }
  // 3331 messages received: (model index, lParam).
  const std::vector<std::pair<size_t, int>>& ReceiverLinkMessages() const { return m_linkMessages; }
  // What attaching or detaching did on each command-slot message, in order.
  const std::vector<LinkChange>& Changes() const { return m_changes; }

  // Called with every message the window gets, before it handles it (tests block here to
  // hold the detection thread inside SendMessage).
  std::function<void(msg::MessageId, msg::WParam)> beforeHandling;

 private:
  msg::LResult Proc(msg::MessageId message, msg::WParam wParam, msg::LParam lParam);
  // IDevicePages
  ILinkedDevice* PageForModel(size_t model) override;
  void OnLinkEvent(const LinkEvent& event) override;
  void OnLinkChanged(size_t model, ILinkedDevice& page, LinkChange change) override;

  Listener m_listener;
  DeviceSlots m_slots;
  StopEvent m_stop;
  msg::Hwnd m_window;
  std::unique_ptr<CDeviceDetector> m_detector;
  std::map<size_t, std::unique_ptr<HeadlessDevicePage>> m_pages;
  std::unique_ptr<DeviceArrivals> m_arrivals;
  int m_instanceMessages = 0;
  std::vector<std::pair<size_t, int>> m_linkMessages;
  std::vector<LinkChange> m_changes;
};

}  // namespace lumvey::link
