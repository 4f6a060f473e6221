#pragma once
// Ports that live in memory: a test hands a report to a device and reads back what the
// device sent, on the calling thread, without sockets.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/command_packet.h"
#include "sim/report_port.h"

namespace lumvey::sim::testing {

struct FakePortState {
  PortSpec spec;
  PortHandler handler;
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::vector<uint8_t>> inputs;
  bool removed = false;
  int handling = 0;  // handler calls in progress
};

class FakePort : public ReportPort {
 public:
  explicit FakePort(std::shared_ptr<FakePortState> s) : m_state(std::move(s)) {}
  bool SendInput(const uint8_t* data, size_t len) override {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->removed) return false;
    m_state->inputs.emplace_back(data, data + len);
    return true;
  }
  bool SendFeatureReply(int, const uint8_t*, size_t) override { return false; }
  // As a real port's: no new handler call starts, and one in progress (a device that
  // unplugs itself while answering) ends before the device may be destroyed.
  void Remove() override {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->removed = true;
    m_state->idle.wait(lock, [this] { return m_state->handling == 0; });
  }
  std::string Devnode() const override { return "fake"; }
  size_t ClientCount() const override { return 0; }

 private:
  std::shared_ptr<FakePortState> m_state;
};

class FakePorts {
 public:
  PortFactory Factory() {
    return [this](const std::string&, const PortSpec& spec, PortHandler handler) -> std::unique_ptr<ReportPort> {
      auto s = std::make_shared<FakePortState>();
      s->spec = spec;
      s->handler = std::move(handler);
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ports.push_back(s);
      return std::make_unique<FakePort>(s);
    };
  }

  // The most recently created port of that product and interface number.
  std::shared_ptr<FakePortState> Find(uint16_t productId, int interfaceNumber) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_ports.rbegin(); it != m_ports.rend(); ++it)
      if ((*it)->spec.productId == productId && (*it)->spec.interfaceNumber == interfaceNumber) return *it;
    return nullptr;
  }

  // Hands one output report to the port and returns every input report it caused.
  static std::vector<std::vector<uint8_t>> Send(FakePortState& port, const uint8_t* data, size_t len,
                                                uint8_t kind = 0x00) {
    {
      std::lock_guard<std::mutex> lock(port.mutex);
      port.inputs.clear();
      if (port.removed) return {};
      ++port.handling;
    }
    port.handler(1, kind, data, len);
    std::lock_guard<std::mutex> lock(port.mutex);
    if (--port.handling == 0) port.idle.notify_all();
    return port.inputs;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::shared_ptr<FakePortState>> m_ports;
};

}  // namespace lumvey::sim::testing
