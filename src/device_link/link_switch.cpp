/*
 * Turns the main window's arrival and removal events for a command slot into actions on the
 * transport of the slot's device object. Attach opens the transport on the arriving interface, and
 * detach closes it. When the other member of a cable/receiver pair is still present, both hand
 * over to SwitchLink, which closes the current interface and opens the other one. The device's
 * receiver flag is the state they share: attach sets it to the interface it opened, and SwitchLink
 * reads it to choose what to close and which path to open, then flips it. TimerAfterSwitch maps a
 * switch result to the selector timer the caller arms next.
 */
#include "device_link/link_switch.h"

#include <mutex>
#include <thread>

#include "device_link/attach.h"
#include "device_link/commands.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"

namespace lumvey::link {

const char* LinkChangeName(LinkChange change) {
  switch (change) {
    case LinkChange::kNone: return "none";
    case LinkChange::kAttached: return "attached";
    case LinkChange::kAttachFailed: return "attach-failed";
    case LinkChange::kSwitchedToCable: return "switched-to-cable";
    case LinkChange::kSwitchedToReceiver: return "switched-to-receiver";
    case LinkChange::kSwitchFailed: return "switch-failed";
    case LinkChange::kDetached: return "detached";
  }
  return "unknown";
}

// Receiver rows are left out, so only the cable row of a family that has a receiver ever leads to
// a switch.
bool IsSwitchingCableType(uint16_t type) { return families::HasReceiver(type) && !IsReceiverType(type); }

LinkChange AttachOnArrival(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                           msg::Hwnd mainWindow) {
  const DeviceSlot row = slots.Get(slot);
  // Only command rows act here; event rows (role 255) return kNone and are left to the device
  // objects.
  if (slot >= DeviceSlots::size() || row.role != kRoleCommand) return LinkChange::kNone;
  // With the partner present, the transport is already open on it. A cable arriving beside it
  // means a switch, and a receiver arriving beside a present cable changes nothing.
  if (slots.PartnerConnected(slot)) {
    return IsSwitchingCableType(row.deviceType) ? SwitchLink(slots, slot, device, mainWindow)
                                                : LinkChange::kNone;
  }
  if (device.Transport().IsOpen()) return LinkChange::kNone;
  if (row.path.empty()) return LinkChange::kAttachFailed;  // gone again before we got here
  if (!AttachCommandInterface(device.Transport(), row.deviceType, row.path.c_str())) {
    return LinkChange::kAttachFailed;
  }
  // The switch later decides which interface to open from this flag, so it must say which
  // one is open now (a device that first arrives through its receiver is on its receiver).
  device.SetOnReceiver(IsReceiverType(row.deviceType));
  return LinkChange::kAttached;
}

LinkChange DetachOnRemoval(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                           msg::Hwnd mainWindow) {
  const DeviceSlot row = slots.Get(slot);
  if (slot >= DeviceSlots::size() || row.role != kRoleCommand) return LinkChange::kNone;
  if (families::FamilyOf(row.deviceType) == kTypeMouse) {
    trace::Write(L"鼠标设备丢失");
  }
  if (!slots.PartnerConnected(slot)) {
    device.Transport().CloseAll();
    return LinkChange::kDetached;
  }
  return IsSwitchingCableType(row.deviceType) ? SwitchLink(slots, slot, device, mainWindow)
                                              : LinkChange::kNone;
}

LinkChange SwitchLink(const DeviceSlots& slots, size_t slot, ILinkedDevice& device,
                      msg::Hwnd mainWindow) {
  const DeviceSlot row = slots.Get(slot);
  // Rows without a partner (rows 8 to 10 of the table) cannot switch.
  if (slot >= DeviceSlots::size() || row.hasPartner == 0) return LinkChange::kNone;
  const bool wasOnReceiver = device.OnReceiver();
  // The path to open is the one the device is not on. From the receiver, it is this slot's own
  // path, the cable that just arrived. From the cable, it is the partner's path, the receiver that
  // stays, since on removal this slot is already free.
  const std::wstring path = wasOnReceiver ? row.path : slots.Path(row.partnerSlot);
  CCommandTransport& transport = device.Transport();
  bool opened = false;
  {
    // The open flag is dropped and the interfaces are swapped under the exchange lock, so no
    // transfer runs on a half-switched transport. An empty path fails without trying to open.
    std::lock_guard lock(transport.ExchangeLock());
    transport.SetOpen(false);
    CHidInterface& from = wasOnReceiver ? transport.Receiver() : transport.Wired();
    CHidInterface& to = wasOnReceiver ? transport.Wired() : transport.Receiver();
    from.Close();
    opened = !path.empty() &&
             to.Open(path.c_str(), /*read=*/true, /*write=*/true, /*overlapped=*/true,
                     /*exclusive=*/false) != 0;
  }
  // The device stays unusable until its next arrival.
  if (!opened) return LinkChange::kSwitchFailed;
  // The open flag and the receiver flag change only after a successful open; on failure the
  // transport stays marked closed.
  transport.SetOpen(true);
  device.SetOnReceiver(!wasOnReceiver);

  if (!wasOnReceiver) {
    transport.SetConnectionType(kConnectionReceiver);
    if (device.Wireless()) {
      // Up to kLinkProbeTries probes, kLinkProbePause apart, give the receiver time before the
      // peripheral answers. The power poll follows whether or not a probe succeeded.
      for (int attempt = 0; attempt < kLinkProbeTries; ++attempt) {
        if (ProbeLink(transport)) break;
        std::this_thread::sleep_for(kLinkProbePause);
        trace::Write(L"获取2.4G模式失败");
      }
      trace::Write(L"获取2");
      device.PollPower();
    }
    return LinkChange::kSwitchedToReceiver;
  }
  transport.SetConnectionType(kConnectionCable);
  // Tells the main window the cable link is up: wParam is the model index, lParam 1.
  msg::SendMessage(mainWindow, msg::kReceiverLinkMessage, device.ModelIndex(), 1);
  if (device.Wireless()) device.PollPower();
  return LinkChange::kSwitchedToCable;
}

std::optional<SelectorTimer> TimerAfterSwitch(LinkChange change) {
  // Each of the two successful switches maps to one timer and its first delay; every other change,
  // a failed switch included, arms none.
  if (change == LinkChange::kSwitchedToReceiver) return SelectorTimer{selector::kLinkWatchTimer, selector::kFirstLinkWatch};
  if (change == LinkChange::kSwitchedToCable) return SelectorTimer{selector::kOpenTimer, selector::kAfterCableSwitch};
  return std::nullopt;
}

}  // namespace lumvey::link
