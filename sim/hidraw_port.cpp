// ReportPort on a HidrawEndpoint: the simulated devices as the host sees them under the root.
#include "sim/hidraw_endpoint.h"
#include "sim/report_port.h"

namespace lumvey::sim {
namespace {

// Adapts a HidrawEndpoint to ReportPort by forwarding every call. The port owns the endpoint, so
// destroying the port runs the endpoint's destructor and its removal.
class HidrawPort : public ReportPort {
 public:
  explicit HidrawPort(std::unique_ptr<HidrawEndpoint> endpoint) : m_endpoint(std::move(endpoint)) {}
  bool SendInput(const uint8_t* data, size_t len) override { return m_endpoint->SendInput(data, len); }
  bool SendFeatureReply(int clientId, const uint8_t* data, size_t len) override {
    return m_endpoint->SendFeatureReply(clientId, data, len);
  }
  // Called from another thread, the endpoint's Remove joins its serving thread, which keeps
  // ReportPort's promise that no handler call is still running.
  void Remove() override { m_endpoint->Remove(); }
  std::string Devnode() const override { return m_endpoint->Devnode(); }
  size_t ClientCount() const override { return m_endpoint->ClientCount(); }

 private:
  std::unique_ptr<HidrawEndpoint> m_endpoint;
};

}  // namespace

PortFactory HidrawPortFactory() {
  // Copies the PortSpec field for field into a HidrawInterfaceSpec. A failed Create yields null.
  return [](const std::string& root, const PortSpec& spec, PortHandler handler) -> std::unique_ptr<ReportPort> {
    HidrawInterfaceSpec s;
    s.vendorId = spec.vendorId;
    s.productId = spec.productId;
    s.interfaceNumber = spec.interfaceNumber;
    s.reportDescriptor = spec.reportDescriptor;
    s.name = spec.name;
    s.usbPort = spec.usbPort;
    auto endpoint = HidrawEndpoint::Create(root, s, std::move(handler));
    if (!endpoint) return nullptr;
    return std::make_unique<HidrawPort>(std::move(endpoint));
  };
}

}  // namespace lumvey::sim
