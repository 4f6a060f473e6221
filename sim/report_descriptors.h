#pragma once
// Report descriptors of the simulated devices, written the way their firmware declares them.
//
// Keyboard, mouse, mouse pad (and both receivers) have two HID interfaces:
//   interface 0: a boot keyboard (keyboard, pad) or boot mouse (mouse), one collection;
//   interface 1: four top-level collections, in this order:
//     col01 Generic Desktop / System Control, report id 1;
//     col02 Generic Desktop / Keyboard as a key bitmap, report id 2;
//     col03 Consumer / Consumer Control, report id 3: spontaneous notifications, one
//           16-bit value (an array field, usages 0..0x7FFF);
//     col04 vendor page 0xFF1C usage 0x92, report id 4: 63-byte input and output reports,
//           the 64-byte command packets.
// The headset has one interface (number 3) with one Consumer Control collection that holds
// the notifications (id 3), the command packets (id 4) and the 16-byte LED output report (id 0xFF).
#include <cstdint>
#include <vector>

namespace lumvey::sim {

std::vector<uint8_t> BootKeyboardDescriptor();
std::vector<uint8_t> BootMouseDescriptor();
std::vector<uint8_t> VendorInterfaceDescriptor();
std::vector<uint8_t> HeadsetDescriptor();

}  // namespace lumvey::sim
