#include "device_link/attach.h"

#include <mutex>

#include "device_link/supported_devices.h"

namespace lumvey::link {

bool IsReceiverType(uint16_t type) {
  return type == kTypeKeyboardReceiver || type == kTypeMouseReceiver;
}

bool AttachCommandInterface(CCommandTransport& transport, uint16_t type, const wchar_t* path) {
  std::lock_guard lock(transport.ExchangeLock());
  CHidInterface& hid = IsReceiverType(type) ? transport.Receiver() : transport.Wired();
  if (!hid.Open(path, /*read=*/true, /*write=*/true, /*overlapped=*/true, /*exclusive=*/false)) {
    return false;
  }
  transport.SetOpen(true);
  switch (type) {
    case kTypeKeyboard:
    case kTypeMouse: transport.SetConnectionType(kConnectionCable); break;
    case kTypeKeyboardReceiver:
    case kTypeMouseReceiver: transport.SetConnectionType(kConnectionReceiver); break;
    default: break;
  }
  return true;
}

}  // namespace lumvey::link
