#pragma once
// One plugged USB device of the simulated bus (a cable peripheral or a receiver): its HID
// interfaces, the USB timing of each, the wire log entries, the receiver's behaviour and
// the injected faults. The peripheral's memory lives in the shared FirmwareModel, so a
// keyboard by cable and its receiver answer from the same memory.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/command_packet.h"
#include "sim/device_catalog.h"
#include "sim/fault.h"
#include "sim/firmware_model.h"
#include "sim/report_port.h"
#include "sim/usb_timing.h"
#include "sim/wire_log.h"

namespace lumvey::sim {

// What a test or devsim has asked of a device name; it outlives unplugging.
struct DeviceControls {
  std::atomic<Fault> fault{Fault::kNone};
  std::atomic<bool> peripheralOn{true};  // receivers only
  std::atomic<int> unplugAfter{-1};      // reports to take before vanishing; -1: off
};

class SimDevice {
 public:
  SimDevice(const DeviceKind& kind, std::shared_ptr<FirmwareModel> model, std::shared_ptr<DeviceControls> controls,
            WireLog* log, std::function<void()> requestUnplug);
  ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  // Creates the interfaces (interface 0 first). False, with nothing left behind, on failure.
  bool Start(const std::string& root, const PortFactory& factory);
  // Removes the interfaces: devnodes and sysfs entries vanish, clients are disconnected.
  void Stop();

  void SetUsbTiming(bool on);
  // A spontaneous notification on the event interface (report id 3, 16-bit value).
  // False when the device has none, is gone, or the peripheral behind the receiver is off.
  bool SendEvent(uint16_t value);

  const DeviceKind& Kind() const { return m_kind; }
  std::vector<std::string> Devnodes() const;
  size_t ClientCount() const;

  // Entry point of every datagram (public so that a test can drive it without sockets).
  void OnFrame(size_t iface, int clientId, uint8_t frameKind, const uint8_t* data, size_t len);

 private:
  struct Interface {
    std::unique_ptr<ReportPort> port;
    std::unique_ptr<UsbPacer> pacer;
    bool carriesCommands = false;
  };

  void HandleCommand(Interface& itf, const Packet& request);
  Packet AnswerFor(const Packet& request);
  Packet StaleAnswer(const Packet& request);
  void Send(Interface& itf, const uint8_t* data, size_t len);
  bool TakeReportBudget();  // false when this report is the last the device takes
  Interface* EventInterface();

  const DeviceKind& m_kind;
  std::shared_ptr<FirmwareModel> m_model;
  std::shared_ptr<DeviceControls> m_controls;
  WireLog* m_log;
  std::function<void()> m_requestUnplug;
  std::vector<Interface> m_interfaces;
  std::atomic<bool> m_gone{false};
  // Held while Start() creates the interfaces: a host may write to interface 0 before
  // interface 1 exists, and its handler must not see a half-filled interface list.
  std::mutex m_startMutex;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_usbTiming{false};  // applied to the pacers made by Start()
  std::mutex m_answerMutex;
  std::optional<Packet> m_lastAnswer;
};

}  // namespace lumvey::sim
