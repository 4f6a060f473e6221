#pragma once
// What a window does on 3090 and 3091, once for every window: the program's main window and
// the headless one of `lumveyctl watch` and the tests. For a command interface it finds the
// model's device page, attaches, detaches or switches its transport, and reports the change;
// for an event interface it hands the path to the page (the device object starts or stops
// its listener). Runs on the window's thread.
#include <cstddef>
#include <string>

#include "device_link/device_slots.h"
#include "device_link/link_switch.h"
#include "platform/messages/message_types.h"

namespace lumvey::link {

struct LinkEvent {
  enum Kind { kArrived, kRemoved, kSwitched };
  Kind kind = kArrived;
  size_t slot = 0;         // for a switch: the slot whose interface now carries the commands
  uint16_t deviceType = 0;
  uint16_t role = 0;
  std::wstring path;       // for a removal: the path the slot had
  bool toCable = false;    // for a switch
};

// "arrived 0 keyboard command PATH", "removed ...", "switched 4 cable".
std::string FormatLinkEvent(const LinkEvent& event);

// The window's side: its device pages.
class IDevicePages {
 public:
  virtual ~IDevicePages() = default;
  // The page of model `model` (a row of families::Families()), built now when there is none yet;
  // nullptr when the model has no page.
  virtual ILinkedDevice* PageForModel(size_t model) = 0;
  // Every arrival, removal and switch, in the order it happened.
  virtual void OnLinkEvent(const LinkEvent& event) {}
  // After attaching, detaching or switching the page's transport on a command interface.
  virtual void OnLinkChanged(size_t model, ILinkedDevice& page, LinkChange change) {}
  // An event interface of the model arrived (path) or left (empty path).
  virtual void OnEventInterface(size_t model, ILinkedDevice& page, const DeviceSlot& row, const std::wstring& path) {}
};

class DeviceArrivals {
 public:
  DeviceArrivals(DeviceSlots& slots, IDevicePages& pages, msg::Hwnd window)
      : m_slots(slots), m_pages(pages), m_window(window) {}

  // 3090 and 3091; an index beyond the list is ignored, and so is everything while asleep.
  void OnArrived(size_t slot);
  void OnRemoved(size_t slot);

  // While the machine sleeps the window acts on no device message. On waking it catches up
  // on what changed meanwhile: a device plugged in during sleep is attached, one pulled out
  // is detached, one replaced is detached and attached again (the detection thread announced
  // each change only once, into the sleep).
  void SetAsleep(bool asleep);
  bool Asleep() const { return m_asleep; }

 private:
  void ReportSwitch(size_t slot, LinkChange change);

  DeviceSlots& m_slots;
  IDevicePages& m_pages;
  msg::Hwnd m_window;
  std::wstring m_paths[kSupportedDeviceCount];  // the path each slot arrived with
  bool m_asleep = false;
};

}  // namespace lumvey::link
