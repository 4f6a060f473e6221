#pragma once
// The device side of one simulated HID interface as the firmware models use it: send input
// reports, answer feature requests, vanish. SimBus makes these on the fake hidraw tree
// (hidraw_port.cpp); a test can plug in its own to drive a SimDevice without sockets.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumvey::sim {

struct PortSpec {
  uint16_t vendorId = 0, productId = 0;
  int interfaceNumber = 0;
  std::vector<uint8_t> reportDescriptor;
  std::string name;
  int usbPort = 1;
};

class ReportPort {
 public:
  virtual ~ReportPort() = default;
  virtual bool SendInput(const uint8_t* data, size_t len) = 0;
  virtual bool SendFeatureReply(int clientId, const uint8_t* data, size_t len) = 0;
  // Never called from the port's own handler thread; returns once no handler call is in
  // progress any more, so the handler's owner may go right after it.
  virtual void Remove() = 0;
  virtual std::string Devnode() const = 0;
  virtual size_t ClientCount() const = 0;  // host connections currently open
};

// kind is the datagram kind of the socket framing (0 output report, 1 set-feature,
// 2 get-feature request); data excludes the kind byte.
using PortHandler = std::function<void(int clientId, uint8_t kind, const uint8_t* data, size_t len)>;
using PortFactory =
    std::function<std::unique_ptr<ReportPort>(const std::string& root, const PortSpec& spec, PortHandler handler)>;

// Ports on the fake hidraw tree: sysfs entries plus a SOCK_SEQPACKET devnode.
PortFactory HidrawPortFactory();

}  // namespace lumvey::sim
