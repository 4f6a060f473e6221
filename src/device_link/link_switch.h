#pragma once
// Attaching, detaching and switching a device's command transport between cable and
// receiver, as the main window does on 3090 and 3091 for a command slot (role 0).
//
// The main window finds (or builds) the device object of the slot's model and calls one of
// these on its own thread; the device object provides what the algorithms need through
// ILinkedDevice. Event interfaces (role 255) are the device objects' own business.
#include <chrono>
#include <cstddef>
#include <optional>

#include "device_link/command_transport.h"
#include "device_link/device_slots.h"
#include "device_link/selector_timers.h"
#include "platform/messages/message_types.h"

namespace lumvey::link {

// The receiver needs a moment before the peripheral behind it answers.
inline constexpr int kLinkProbeTries = 26;
inline constexpr std::chrono::milliseconds kLinkProbePause{50};

// What attaching and switching need from a device object.
class ILinkedDevice {
 public:
  virtual ~ILinkedDevice() = default;
  virtual CCommandTransport& Transport() = 0;
  // Set while the device is reached through its 2.4 GHz receiver.
  virtual bool OnReceiver() const = 0;
  virtual void SetOnReceiver(bool onReceiver) = 0;
  // The model can be reached through a receiver that reports its link (the mouse).
  virtual bool Wireless() const = 0;
  // Reads the power status again.
  virtual void PollPower() = 0;
  // Row of the device model table the device was built for.
  virtual size_t ModelIndex() const = 0;
};

enum class LinkChange {
  kNone,                // nothing to do (already open, an event slot, the receiver beside a cable)
  kAttached,            // transport opened on the slot's interface
  kAttachFailed,        // the interface could not be opened
  kSwitchedToCable,
  kSwitchedToReceiver,
  kSwitchFailed,        // the other interface could not be opened: the transport stays closed
  kDetached,            // transport closed: the caller removes the device's page
};

const char* LinkChangeName(LinkChange change);

// On 3090 for `slot`. With the partner not connected, opens the transport (unless it is
// open) on the slot's interface and sets the device's receiver flag to the connection
// used. With the partner connected and `slot` the cable row of a keyboard or mouse, switches
// the device to the cable.
LinkChange AttachOnArrival(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                           msg::Hwnd mainWindow);

// On 3091 for `slot` (already free). With the partner not connected, closes the transport
// (kDetached). With the partner still connected and `slot` the cable row of a keyboard or
// mouse, switches the device to its receiver.
LinkChange DetachOnRemoval(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                           msg::Hwnd mainWindow);

// Moves the device from its receiver to the cable or back, on the path of `slot` or its
// partner, whichever the device is not using now; then the follow-up steps of the new link:
//  - receiver: connection type 2; for a wireless model the link probe up to 26 times, 50 ms
//    apart, tracing "获取2.4G模式失败" after each failure, then "获取2" and a power poll;
//    selector timer 1007 at 2000 ms.
//  - cable: connection type 1; selector timer 1001 at 500 ms; 3331 (model index, 1) sent to
//    the main window; a power poll for a wireless model.
LinkChange SwitchLink(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                      msg::Hwnd mainWindow);

struct SelectorTimer {
  unsigned id = 0;
  std::chrono::milliseconds period{0};
};
// After kSwitchedToReceiver the link watch (1007, 2 s); after kSwitchedToCable the cable
// timer (1001, 500 ms); nothing otherwise.
std::optional<SelectorTimer> TimerAfterSwitch(LinkChange change);

// True for the cable rows of keyboard and mouse (the ones that switch).
bool IsSwitchingCableType(uint16_t deviceType);

}  // namespace lumvey::link
