/*
 * Runs one simulated USB device. Start() asks the port factory for one port per interface and
 * routes every incoming datagram to OnFrame(), which paces it, logs it and charges it to the
 * unplug budget. OnFrame() then hands a command packet to HandleCommand() or passes any other
 * output report to the firmware model. HandleCommand() builds the answer through AnswerFor(),
 * which covers the receiver-off probe, injected status faults or the model, and sends it through
 * Send(), which paces and logs it. The fault, peripheral and unplug settings are read from the
 * shared DeviceControls on each frame, so a change applies from the next report.
 */
#include "sim/sim_device.h"

#include <algorithm>

namespace lumvey::sim {
namespace {
// Frame kinds the port passes to OnFrame(): an output report, a set-feature and a get-feature
// request.
constexpr uint8_t kFrameReport = 0x00;
constexpr uint8_t kFrameSetFeature = 0x01;
constexpr uint8_t kFrameGetFeature = 0x02;
}  // namespace

SimDevice::SimDevice(const DeviceKind& kind, std::shared_ptr<FirmwareModel> model,
                     std::shared_ptr<DeviceControls> controls, WireLog* log, std::function<void()> requestUnplug)
    : m_kind(kind),
      m_model(std::move(model)),
      m_controls(std::move(controls)),
      m_log(log),
      m_requestUnplug(std::move(requestUnplug)) {}

SimDevice::~SimDevice() { Stop(); }

bool SimDevice::Start(const std::string& root, const PortFactory& factory) {
  std::unique_lock<std::mutex> startLock(m_startMutex);
  // Sized once before any port exists; each callback captures its index i rather than an element
  // address.
  m_interfaces.resize(m_kind.interfaces.size());
  for (size_t i = 0; i < m_kind.interfaces.size(); ++i) {
    const InterfacePlan& plan = m_kind.interfaces[i];
    m_interfaces[i].pacer = std::make_unique<UsbPacer>();
    // Timing set by SetUsbTiming() before Start() was only stored in m_usbTiming, so each new
    // pacer picks it up here.
    m_interfaces[i].pacer->Enable(m_usbTiming);
    m_interfaces[i].carriesCommands = plan.carriesCommands;
    PortSpec spec;
    spec.vendorId = m_kind.vendorId;
    spec.productId = m_kind.productId;
    spec.interfaceNumber = plan.number;
    spec.reportDescriptor = plan.descriptor;
    spec.name = m_kind.hidName;
    spec.usbPort = m_kind.usbPort;
    // The lambda captures this, so the ports must be removed before the device goes away; the
    // destructor does it through Stop().
    m_interfaces[i].port = factory(root, spec, [this, i](int client, uint8_t frameKind, const uint8_t* d, size_t n) {
      OnFrame(i, client, frameKind, d, n);
    });
    if (!m_interfaces[i].port) {
      // Marked gone first, so a frame that gets in once the lock is released is dropped rather
      // than handled on a half-built list; ports after the failed one stay null, which Devnodes()
      // and ClientCount() skip.
      m_gone = true;
      startLock.unlock();  // Remove() waits for handlers that may be waiting for this lock
      Stop();
      return false;
    }
  }
  // Set while the lock is still held; a failed Start() never sets it, so waiting handlers return
  // after the lock frees.
  m_started = true;
  return true;
}

void SimDevice::Stop() {
  // Gone first, so a Send() or OnFrame() still running drops its report instead of touching a
  // removed port.
  m_gone = true;
  for (auto& itf : m_interfaces)
    if (itf.port) itf.port->Remove();
}

void SimDevice::SetUsbTiming(bool on) {
  m_usbTiming = on;
  for (auto& itf : m_interfaces)
    if (itf.pacer) itf.pacer->Enable(on);
}

std::vector<std::string> SimDevice::Devnodes() const {
  std::vector<std::string> out;
  for (const auto& itf : m_interfaces)
    if (itf.port) out.push_back(itf.port->Devnode());
  return out;
}

size_t SimDevice::ClientCount() const {
  size_t n = 0;
  for (const auto& itf : m_interfaces)
    if (itf.port) n += itf.port->ClientCount();
  return n;
}

SimDevice::Interface* SimDevice::EventInterface() {
  // The notification collection sits on the interface that also carries the commands.
  for (auto& itf : m_interfaces)
    if (itf.carriesCommands && itf.port) return &itf;
  return nullptr;
}

// The model takes the notification before the report goes out, so a host that reads memory on
// seeing it finds the change. The value goes little-endian after the report id: 0x0503 (slot 3
// pressed) becomes 03 05.
bool SimDevice::SendEvent(uint16_t value) {
  if (m_gone) return false;
  if (m_kind.receiver && !m_controls->peripheralOn) return false;
  Interface* itf = EventInterface();
  if (!itf) return false;
  m_model->ApplyNotification(value);
  const uint8_t report[3] = {kEventReportId, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  Send(*itf, report, sizeof report);
  return true;
}

void SimDevice::Send(Interface& itf, const uint8_t* data, size_t len) {
  // The wait can last up to a slot, during which the device may vanish; m_gone is checked after
  // it, and only a report actually sent is logged.
  itf.pacer->WaitInSlot();
  if (m_gone) return;
  m_log->Record(Direction::kFromDevice, m_kind.name, data, len);
  itf.port->SendInput(data, len);
}

// Example with unplugAfter 2: the first report swaps 2 for 1 and is handled; the second swaps 1
// for 0, is the last, so the budget goes to -1, the device is marked gone and its unplug
// requested, and false is returned. With -1 the loop is skipped and every report is handled. A
// failed swap reloads left, so concurrent handlers each take a distinct count.
bool SimDevice::TakeReportBudget() {
  int left = m_controls->unplugAfter.load();
  while (left > 0) {
    if (m_controls->unplugAfter.compare_exchange_weak(left, left - 1)) {
      if (left - 1 > 0) return true;
      // This was the last report: the device vanishes instead of answering it.
      m_controls->unplugAfter = -1;
      m_gone = true;
      if (m_requestUnplug) m_requestUnplug();
      return false;
    }
  }
  return true;
}

void SimDevice::OnFrame(size_t iface, int clientId, uint8_t frameKind, const uint8_t* data, size_t len) {
  // Locking and releasing at once only waits for a running Start() to finish.
  if (!m_started) std::lock_guard<std::mutex> waitForStart(m_startMutex);
  // m_started is checked again because Start() may have failed; a zero length is dropped so
  // data[0] can be read.
  if (m_gone || !m_started || iface >= m_interfaces.size() || len == 0) return;
  Interface& itf = m_interfaces[iface];

  if (frameKind == kFrameGetFeature) {
    // No collection declares a feature report. A real device stalls the control request;
    // the socket framing has no error reply, so the request goes unanswered and the host's
    // get-feature fails after its time-out.
    return;
  }
  if (frameKind != kFrameReport && frameKind != kFrameSetFeature) return;

  itf.pacer->WaitOutSlot();
  // Only an output report on the command interface starting with the command report id is a
  // command; anything else is logged at its own length and counted, and only output reports reach
  // the model.
  const bool command = frameKind == kFrameReport && itf.carriesCommands && data[0] == kCommandReportId;
  if (!command) {
    m_log->Record(Direction::kToDevice, m_kind.name, data, len);
    if (!TakeReportBudget()) return;
    if (frameKind == kFrameReport) m_model->HandleOtherOutputReport(data, len);
    return;
  }
  Packet request{};
  // Longer reports are cut to kPacketSize, so every logged command line has exactly one packet's
  // bytes.
  std::copy_n(data, std::min(len, kPacketSize), request.begin());  // short reports are zero-padded
  m_log->Record(Direction::kToDevice, m_kind.name, request.data(), request.size());
  if (!TakeReportBudget()) return;
  HandleCommand(itf, request);
}

// A silent fault still logs and counts the request but sends nothing. The answer is built outside
// the lock; the lock keeps the stale and real answers of two clients from interleaving and guards
// m_lastAnswer, which records the real answer, never the stale one.
void SimDevice::HandleCommand(Interface& itf, const Packet& request) {
  const Fault fault = m_controls->fault.load();
  if (fault == Fault::kSilent) return;
  const Packet answer = AnswerFor(request);
  std::lock_guard<std::mutex> lock(m_answerMutex);
  if (fault == Fault::kStale) {
    const Packet stale = StaleAnswer(request);
    Send(itf, stale.data(), stale.size());
  }
  Send(itf, answer.data(), answer.size());
  m_lastAnswer = answer;
}

Packet SimDevice::AnswerFor(const Packet& request) {
  Packet answer{};
  answer[0] = kCommandReportId;
  // Bytes 3 to 6, the command code among them, are echoed from the request.
  for (size_t i = 3; i <= 6; ++i) answer[i] = request[i];
  if (m_kind.receiver && !m_controls->peripheralOn) {
    // The receiver cannot reach its peripheral: every command comes back as 0xAA.
    answer[3] = kCmdLinkProbe;
    StampChecksum(answer);
    return answer;
  }
  switch (m_controls->fault.load()) {
    case Fault::kStatusFF:
      // Status faults skip the model, so the command changes no memory.
      answer[7] = 0xFF;
      break;
    case Fault::kStatusFE:
      answer[7] = 0xFE;
      break;
    default: {
      std::string note;
      const Packet executed = m_model->HandleCommand(request, &note);
      // The note is logged now: after the request (logged in OnFrame) and before the answer is
      // sent.
      if (!note.empty()) m_log->Note(m_kind.name, request[3], note);
      return executed;
    }
  }
  StampChecksum(answer);
  return answer;
}

Packet SimDevice::StaleAnswer(const Packet& request) {
  // The answer to an earlier request that the host never collected: the last one sent when
  // its code differs, else a begin/end acknowledgement.
  if (m_lastAnswer && (*m_lastAnswer)[3] != request[3]) return *m_lastAnswer;
  Packet stale{};
  stale[0] = kCommandReportId;
  stale[3] = request[3] == kCmdBegin ? kCmdEnd : kCmdBegin;
  StampChecksum(stale);
  return stale;
}

}  // namespace lumvey::sim
