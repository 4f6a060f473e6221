#pragma once
// The simulated devices by name: USB identity, interfaces and the peripheral behind them.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/firmware_model.h"

namespace lumvey::sim {

struct InterfacePlan {
  int number = 0;                       // bInterfaceNumber
  std::vector<uint8_t> descriptor;
  bool carriesCommands = false;         // has the report id 4 command collection
};

struct DeviceKind {
  std::string name;                     // keyboard, keyboard-receiver, mouse, ...
  uint16_t vendorId = 0, productId = 0;
  Family family = Family::kKeyboard;    // the peripheral that answers
  bool receiver = false;                // a 2.4 GHz receiver in front of the peripheral
  int usbPort = 1;
  std::string hidName;
  std::vector<InterfacePlan> interfaces;
};

// Every supported device, in a fixed order.
const std::vector<DeviceKind>& DeviceKinds();
// Null when the name is not one of them.
const DeviceKind* FindDeviceKind(const std::string& name);
// "keyboard, keyboard-receiver, ..." for messages.
std::string DeviceNameList();

}  // namespace lumvey::sim
