#pragma once
// The device side of one simulated hidraw node. It writes the sysfs entries the host's
// enumeration reads, under a tree root:
//   ROOT/sys/class/hidraw/hidrawN/{uevent, device -> HID device directory}
//   ROOT/sys/devices/lumvey-sim/usb1/1-P/1-P:1.I/{bInterfaceNumber, 0003:VVVV:PPPP.NNNN/{uevent, report_descriptor}}
// and serves ROOT/dev/hidrawN as a listening SOCK_SEQPACKET Unix socket in place of the
// character device. Every datagram starts with a kind byte, then the report (byte 0 is the
// report id when the descriptor numbers its reports):
//   host -> device: kFrameReport (output report), kFrameSetFeature, kFrameGetFeature
//                   (payload: report id, wanted length as 2 bytes little-endian)
//   device -> host: kFrameReport (input report, to every connection), kFrameFeatureReply
//                   (the feature report, report id first, to the asking connection)
// Remove() makes devnode and sysfs entries vanish and disconnects every client, so a blocked
// reader on the host side returns at once, as after an unplug.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/unique_fd.h"

namespace lumvey::sim {

struct HidrawInterfaceSpec {
  uint16_t vendorId = 0, productId = 0;
  int interfaceNumber = 0;               // bInterfaceNumber; -1: not a USB device (no file)
  std::vector<uint8_t> reportDescriptor;
  std::string name;                      // HID_NAME
  int usbPort = 1;                       // interfaces of one USB device share a port (same B-P dir)
};

// Socket datagram kinds (first byte of every datagram on a simulated devnode).
enum : uint8_t { kFrameReport = 0x00, kFrameSetFeature = 0x01, kFrameGetFeature = 0x02, kFrameFeatureReply = 0x03 };

// The device side of one hidraw node: sysfs entries + the devnode socket, served on its own thread.
// Thread-safe. The handler runs on the endpoint's thread and may call SendInput,
// SendFeatureReply and Remove from there; it must not destroy the endpoint.
class HidrawEndpoint {
 public:
  // clientId identifies the connection that sent the datagram; data excludes the kind byte.
  using Handler = std::function<void(int clientId, uint8_t kind, const uint8_t* data, size_t len)>;
  // Null when the tree cannot be written or the devnode path is too long for a socket.
  static std::unique_ptr<HidrawEndpoint> Create(const std::string& root, const HidrawInterfaceSpec& spec,
                                                Handler handler);
  ~HidrawEndpoint();                       // Remove() if not done
  HidrawEndpoint(const HidrawEndpoint&) = delete;
  HidrawEndpoint& operator=(const HidrawEndpoint&) = delete;

  void Remove();                           // devnode and sysfs entry vanish together; clients are disconnected
  bool SendInput(const uint8_t* data, size_t len);   // input report to every connected client
  bool SendFeatureReply(int clientId, const uint8_t* data, size_t len);
  int Number() const;                      // N of hidrawN (lowest free number under the root)
  std::string Devnode() const;             // ROOT/dev/hidrawN
  size_t ClientCount() const;

 private:
  struct Client {
    int id;
    files::UniqueFd fd;
  };
  HidrawEndpoint() = default;
  bool Build(const std::string& root, const HidrawInterfaceSpec& spec);
  void Serve();
  bool ServeClient(int id, int fd);  // false when the endpoint was removed meanwhile
  void DropClient(int id);
  void DisconnectAll();
  void RemoveFiles();

  Handler m_handler;
  int m_number = -1;
  std::string m_devnode, m_classDir, m_hidDir, m_interfaceDir, m_portDir;
  bool m_usb = true;
  files::UniqueFd m_listenFd;
  files::UniqueFd m_wakeFd;
  mutable std::mutex m_mutex;  // m_clients and sends on their fds
  std::vector<Client> m_clients;
  int m_nextClientId = 1;
  std::atomic<bool> m_removed{false};
  std::mutex m_removeMutex;
  std::thread m_thread;
};

}  // namespace lumvey::sim
