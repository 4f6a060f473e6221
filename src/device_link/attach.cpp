#include "device_link/attach.h"

#include <mutex>

#include "device_link/supported_devices.h"

namespace lumvey::link {

bool AttachCommandInterface(CCommandTransport& transport, uint16_t type, const wchar_t* path) {
  std::lock_guard lock(transport.ExchangeLock());
  CHidInterface& hid = IsReceiverType(type) ? transport.Receiver() : transport.Wired();
  if (!hid.Open(path, /*read=*/true, /*write=*/true, /*overlapped=*/true, /*exclusive=*/false)) {
    return false;
  }
  transport.SetOpen(true);
  // Only families with a receiver have a connection type; the others keep their own.
  if (families::HasReceiver(type)) {
    transport.SetConnectionType(IsReceiverType(type) ? kConnectionReceiver : kConnectionCable);
  }
  return true;
}

}  // namespace lumvey::link
