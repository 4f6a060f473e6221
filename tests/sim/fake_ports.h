#pragma once
// Ports that live in memory: a test hands a report to a device and reads back what the
// device sent, on the calling thread, without sockets.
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
  std::vector<std::vector<uint8_t>> inputs;
  bool removed = false;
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
  void Remove() override {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->removed = true;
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
    }
    port.handler(1, kind, data, len);
    std::lock_guard<std::mutex> lock(port.mutex);
    return port.inputs;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::shared_ptr<FakePortState>> m_ports;
};

}  // namespace lumvey::sim::testing
