/*
 * Keeps one shared firmware model per device family and one controls object per known device name.
 * It plugs and unplugs SimDevices by name under a root through the port factory, and routes test
 * commands to them: events, key presses and releases, faults and unplug-after counts. m_mutex
 * guards the device map. m_queueMutex and m_queueCv feed a worker thread that performs the unplugs
 * devices request themselves. Errors come back as text through an optional pointer.
 */
#include "sim/sim_bus.h"

namespace lumvey::sim {
namespace {
// Callers pass a null pointer when they only need the result.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
std::string UnknownDevice(const std::string& name) {
  return "unknown device '" + name + "' (one of: " + DeviceNameList() + ")";
}
}  // namespace

SimBus::SimBus(std::string root, SimBusOptions options, PortFactory factory)
    : m_root(std::move(root)),
      m_options(std::move(options)),
      m_factory(std::move(factory)),
      m_keyboard(std::make_shared<KeyboardModel>()),
      m_mouse(std::make_shared<MouseModel>()),
      m_mousePad(std::make_shared<MousePadModel>()),
      m_headset(std::make_shared<HeadsetModel>()) {
  m_log.KeepInMemory(m_options.logInMemory);
  if (!m_options.logFile.empty()) m_logFileOpen = m_log.OpenFile(m_options.logFile);
  m_usbTiming = m_options.usbTiming;
  // Controls exist for each known name from the start, so SetFault, SetPeripheralOn and
  // UnplugAfterReports work whether or not the device is plugged.
  for (const auto& kind : DeviceKinds()) m_controls[kind.name] = std::make_shared<DeviceControls>();
  // The worker starts last, after every member it uses is built.
  m_worker = std::thread([this] { UnplugWorker(); });
}

// The worker is stopped before the remaining devices are unplugged, so it cannot run Unplug at the
// same time. Names still in the queue are dropped; the loop below unplugs those devices instead.
SimBus::~SimBus() {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_stopping = true;
  }
  m_queueCv.notify_all();
  m_worker.join();
  for (const auto& name : Plugged()) Unplug(name);
}

void SimBus::UnplugWorker() {
  std::unique_lock<std::mutex> lock(m_queueMutex);
  for (;;) {
    // Stopping wins over a non-empty queue. The lock is released around Unplug so that devices can
    // queue more names meanwhile.
    m_queueCv.wait(lock, [this] { return m_stopping || !m_unplugQueue.empty(); });
    if (m_stopping) return;
    const std::string name = m_unplugQueue.front();
    m_unplugQueue.pop_front();
    lock.unlock();
    Unplug(name);
    lock.lock();
  }
}

std::shared_ptr<FirmwareModel> SimBus::ModelFor(Family family) const {
  switch (family) {
    case Family::kKeyboard: return m_keyboard;
    case Family::kMouse: return m_mouse;
    case Family::kMousePad: return m_mousePad;
    case Family::kHeadset: return m_headset;
  }
  return nullptr;
}

FirmwareModel& SimBus::Model(const std::string& name) {
  const DeviceKind* kind = FindDeviceKind(name);
  // An unknown name falls back to the keyboard model instead of failing.
  return *ModelFor(kind ? kind->family : Family::kKeyboard);
}

bool SimBus::Plug(const std::string& name, std::string* error) {
  const DeviceKind* kind = FindDeviceKind(name);
  // The comma expression stores the message and returns false.
  if (!kind) return SetError(error, UnknownDevice(name)), false;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_devices.count(name)) return SetError(error, name + " is already plugged"), false;
  // The device's callback does not unplug directly: it queues the name and wakes the worker, which
  // calls Unplug on its own thread. The device gets its family's shared model and this name's
  // controls.
  auto device = std::make_shared<SimDevice>(*kind, ModelFor(kind->family), m_controls.at(name), &m_log, [this, name] {
    {
      std::lock_guard<std::mutex> queueLock(m_queueMutex);
      m_unplugQueue.push_back(name);
    }
    m_queueCv.notify_all();
  });
  device->SetUsbTiming(m_usbTiming);
  // A device that fails to start is never recorded, so the name stays unplugged.
  if (!device->Start(m_root, m_factory))
    return SetError(error, "cannot create the interfaces of " + name + " under " + m_root), false;
  m_devices[name] = std::move(device);
  return true;
}

bool SimBus::Unplug(const std::string& name, std::string* error) {
  if (!FindDeviceKind(name)) return SetError(error, UnknownDevice(name)), false;
  std::shared_ptr<SimDevice> device;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_devices.find(name);
    if (it == m_devices.end()) return SetError(error, name + " is not plugged"), false;
    // The device leaves the map under the lock, so a second Unplug of the same name reports it as
    // not plugged.
    device = std::move(it->second);
    m_devices.erase(it);
  }
  device->Stop();  // outside the lock: the handler threads may still be finishing a report
  return true;
}

bool SimBus::IsPlugged(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_devices.count(name) != 0;
}

std::vector<std::string> SimBus::Plugged() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> names;
  for (const auto& [name, device] : m_devices) names.push_back(name);
  return names;
}

std::vector<std::string> SimBus::Devnodes(const std::string& name) const {
  const auto device = Find(name, nullptr);
  return device ? device->Devnodes() : std::vector<std::string>{};
}

size_t SimBus::ClientCount(const std::string& name) const {
  const auto device = Find(name, nullptr);
  return device ? device->ClientCount() : 0;
}

std::shared_ptr<SimDevice> SimBus::Find(const std::string& name, std::string* error) const {
  if (!FindDeviceKind(name)) return SetError(error, UnknownDevice(name)), nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_devices.find(name);
  if (it == m_devices.end()) return SetError(error, name + " is not plugged"), nullptr;
  return it->second;
}

bool SimBus::SetPeripheralOn(const std::string& name, bool on, std::string* error) {
  const DeviceKind* kind = FindDeviceKind(name);
  if (!kind) return SetError(error, UnknownDevice(name)), false;
  if (!kind->receiver) return SetError(error, name + " is not a receiver"), false;
  m_controls.at(name)->peripheralOn = on;
  return true;
}

bool SimBus::SendEvent(const std::string& name, uint16_t value, std::string* error) {
  const auto device = Find(name, error);
  if (!device) return false;
  // For a receiver whose peripheral is off, events are refused before they reach the device.
  if (device->Kind().receiver && !m_controls.at(name)->peripheralOn)
    return SetError(error, "the peripheral behind " + name + " is off"), false;
  if (!device->SendEvent(value)) return SetError(error, name + " could not send the report"), false;
  return true;
}

bool SimBus::Press(const std::string& name, int slot, std::string* error) {
  if (slot < 0 || slot > 0xFF) return SetError(error, "key slot must be 0..255"), false;
  // Slot 5 sends 0x0505, and Release sends 0x0605. Slots above 255 are rejected because they would
  // spill into the high byte.
  return SendEvent(name, static_cast<uint16_t>(0x0500 + slot), error);
}

bool SimBus::Release(const std::string& name, int slot, std::string* error) {
  if (slot < 0 || slot > 0xFF) return SetError(error, "key slot must be 0..255"), false;
  return SendEvent(name, static_cast<uint16_t>(0x0600 + slot), error);
}

bool SimBus::Notify(const std::string& name, uint16_t value, std::string* error) {
  return SendEvent(name, value, error);
}

bool SimBus::SetFault(const std::string& name, Fault fault, std::string* error) {
  if (!FindDeviceKind(name)) return SetError(error, UnknownDevice(name)), false;
  m_controls.at(name)->fault = fault;
  return true;
}

bool SimBus::UnplugAfterReports(const std::string& name, int k, std::string* error) {
  if (!FindDeviceKind(name)) return SetError(error, UnknownDevice(name)), false;
  // A count below 1 is rejected before it reaches the controls.
  if (k < 1) return SetError(error, "the report count must be at least 1"), false;
  m_controls.at(name)->unplugAfter = k;
  return true;
}

void SimBus::SetUsbTiming(bool on) {
  // Plug reads m_usbTiming, so devices plugged later start with this setting; devices already
  // plugged are updated under m_mutex.
  m_usbTiming = on;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& [name, device] : m_devices) device->SetUsbTiming(on);
}

}  // namespace lumvey::sim
