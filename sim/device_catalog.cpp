/*
 * Builds the fixed table of simulated devices once and serves it by name. Five peripherals come
 * from one helper with a shared vendor id and two interfaces: a boot interface and a
 * command-carrying vendor interface. The headset is filled in by hand with its own vendor id and a
 * single command interface numbered 3. Lookups and the name list walk the table in the order it
 * was built.
 */
#include "sim/device_catalog.h"

#include "sim/report_descriptors.h"

namespace lumvey::sim {
namespace {

DeviceKind Peripheral(std::string name, uint16_t pid, Family family, bool receiver, int port,
                      std::string hidName, bool mouseBoot) {
  DeviceKind k;
  k.name = std::move(name);
  k.vendorId = 0x320F;
  k.productId = pid;
  k.family = family;
  k.receiver = receiver;
  k.usbPort = port;
  k.hidName = std::move(hidName);
  // Interface 0 is the boot interface with no command collection. The mouse flag picks a boot
  // mouse or a boot keyboard descriptor, so the mousepad gets the keyboard one.
  k.interfaces.push_back({0, mouseBoot ? BootMouseDescriptor() : BootKeyboardDescriptor(), false});
  k.interfaces.push_back({1, VendorInterfaceDescriptor(), true});
  return k;
}

std::vector<DeviceKind> BuildKinds() {
  std::vector<DeviceKind> kinds;
  kinds.push_back(Peripheral("keyboard", 0x50F6, Family::kKeyboard, false, 1, "Lumvey Gaming Keyboard", false));
  kinds.push_back(Peripheral("keyboard-receiver", 0x1000, Family::kKeyboard, true, 2, "Lumvey 2.4G Keyboard Receiver", false));
  kinds.push_back(Peripheral("mouse", 0x2000, Family::kMouse, false, 3, "Lumvey Gaming Mouse", true));
  kinds.push_back(Peripheral("mouse-receiver", 0x3000, Family::kMouse, true, 4, "Lumvey 2.4G Mouse Receiver", true));
  kinds.push_back(Peripheral("mousepad", 0x1004, Family::kMousePad, false, 5, "Lumvey RGB Mouse Pad", false));
  DeviceKind headset;
  headset.name = "headset";
  headset.vendorId = 0x0C76;
  headset.productId = 0x1630;
  headset.family = Family::kHeadset;
  headset.usbPort = 6;
  headset.hidName = "HS6533 USB Headset";
  headset.interfaces.push_back({3, HeadsetDescriptor(), true});
  kinds.push_back(std::move(headset));
  return kinds;
}

}  // namespace

const std::vector<DeviceKind>& DeviceKinds() {
  static const std::vector<DeviceKind> kinds = BuildKinds();
  return kinds;
}

const DeviceKind* FindDeviceKind(const std::string& name) {
  for (const auto& k : DeviceKinds())
    if (k.name == name) return &k;
  return nullptr;
}

std::string DeviceNameList() {
  std::string out;
  for (const auto& k : DeviceKinds()) out += (out.empty() ? "" : ", ") + k.name;
  return out;
}

}  // namespace lumvey::sim
