#pragma once
// The simulated bus for tests, benchmarks and devsim: plug and unplug the supported devices
// on a fake hidraw tree, switch peripherals behind their receivers on and off, make them
// send notifications, inject faults, and look into the firmware's memory.
//
//   SimBus bus(root, {});
//   bus.Plug("keyboard");
//   ... CHidInterface on LUMVEY_HID_ROOT=root talks to it ...
//   bus.Model("keyboard").Read(Memory::kSettings);
//
// Device names: keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset.
// A cable device and its receiver front the same peripheral model (one physical keyboard).
// Every operation that can fail returns false and, when error is given, says why.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/family_models.h"
#include "sim/fault.h"
#include "sim/report_port.h"
#include "sim/sim_device.h"
#include "sim/wire_log.h"

namespace lumvey::sim {

struct SimBusOptions {
  std::string logFile;      // wire log also appended here when not empty
  bool usbTiming = false;   // one report per millisecond each way
  bool logInMemory = true;  // keep the wire log lines for WireLog()
};

class SimBus {
 public:
  SimBus(std::string root, SimBusOptions options = {}, PortFactory factory = HidrawPortFactory());
  ~SimBus();  // unplugs every device
  SimBus(const SimBus&) = delete;
  SimBus& operator=(const SimBus&) = delete;

  bool Plug(const std::string& name, std::string* error = nullptr);
  bool Unplug(const std::string& name, std::string* error = nullptr);
  bool IsPlugged(const std::string& name) const;
  std::vector<std::string> Plugged() const;
  // Devnodes of a plugged device, interface 0 first.
  std::vector<std::string> Devnodes(const std::string& name) const;
  // Host connections open on a plugged device's interfaces. A report sent before the host's
  // connection is accepted is not seen by it (as with a real device): tests wait for this.
  size_t ClientCount(const std::string& name) const;

  // Receivers only: the peripheral behind it switched on or off.
  bool SetPeripheralOn(const std::string& name, bool on, std::string* error = nullptr);
  // Key slot pressed / released: notifications 0x0500 + slot and 0x0600 + slot.
  bool Press(const std::string& name, int slot, std::string* error = nullptr);
  bool Release(const std::string& name, int slot, std::string* error = nullptr);
  // Any 16-bit notification (0x0401 resync, 0x1123 profile 3 ...), on the event interface.
  bool Notify(const std::string& name, uint16_t value, std::string* error = nullptr);

  bool SetFault(const std::string& name, Fault fault, std::string* error = nullptr);
  // The device takes k more reports (k >= 1); the k-th is the last: instead of answering
  // it, the device vanishes as if its cable was pulled.
  bool UnplugAfterReports(const std::string& name, int k, std::string* error = nullptr);
  void SetUsbTiming(bool on);

  std::vector<std::string> WireLog() const { return m_log.Lines(); }
  void ClearWireLog() { m_log.Clear(); }
  bool LogFileOpen() const { return m_logFileOpen; }

  // The firmware behind a device name (shared by a cable device and its receiver).
  FirmwareModel& Model(const std::string& name);
  KeyboardModel& Keyboard() { return *m_keyboard; }
  MouseModel& Mouse() { return *m_mouse; }
  MousePadModel& MousePad() { return *m_mousePad; }
  HeadsetModel& Headset() { return *m_headset; }

  const std::string& Root() const { return m_root; }

 private:
  std::shared_ptr<FirmwareModel> ModelFor(Family family) const;
  std::shared_ptr<SimDevice> Find(const std::string& name, std::string* error) const;
  bool SendEvent(const std::string& name, uint16_t value, std::string* error);
  void UnplugWorker();

  std::string m_root;
  SimBusOptions m_options;
  PortFactory m_factory;
  sim::WireLog m_log;
  bool m_logFileOpen = false;
  std::atomic<bool> m_usbTiming{false};

  std::shared_ptr<KeyboardModel> m_keyboard;
  std::shared_ptr<MouseModel> m_mouse;
  std::shared_ptr<MousePadModel> m_mousePad;
  std::shared_ptr<HeadsetModel> m_headset;
  std::map<std::string, std::shared_ptr<DeviceControls>> m_controls;

  mutable std::mutex m_mutex;  // guards m_devices
  std::map<std::string, std::shared_ptr<SimDevice>> m_devices;

  // A device that vanishes mid-transfer asks for its unplug from its own handler thread,
  // which cannot remove itself: this thread does it.
  std::mutex m_queueMutex;
  std::condition_variable m_queueCv;
  std::deque<std::string> m_unplugQueue;
  bool m_stopping = false;
  std::thread m_worker;
};

}  // namespace lumvey::sim
