#pragma once
// What sysfs says about hidraw nodes: ROOT/sys/class/hidraw/hidrawN, its HID device directory
// (HID_ID, report_descriptor) and the USB interface above it (bInterfaceNumber). ROOT is "/"
// unless LUMVEY_HID_ROOT names another tree (the device simulator builds one).
#include <cstdint>
#include <string>
#include <vector>

namespace lumvey::hid {

struct HidrawNode {
  int number = -1;             // N of hidrawN
  std::string devnode;         // ROOT/dev/<DEVNAME>
  uint16_t vendorId = 0, productId = 0, version = 0;
  int interfaceNumber = -1;    // -1: not a USB interface
  // The resolved sysfs directory of the physical device: the USB device above the interface,
  // or the HID device itself when it is not on USB. Every hidraw node of one device, and
  // every process that looks, gives the same text.
  std::string deviceDir;
  std::vector<uint8_t> descriptor;
};

// ROOT. It is taken from the environment once, at the first call: the detection thread
// asks on every pass, and reading the environment while another thread may change it is a
// data race. SetHidTreeRoot replaces it (tests; an empty text means "/").
std::string HidTreeRoot();
void SetHidTreeRoot(const std::string& root);

// ROOT joined with a path relative to it.
std::string UnderRoot(const std::string& root, const std::string& relative);

// Node numbers under ROOT/sys/class/hidraw, ascending. A missing directory is an empty list
// (no hidraw device present); false when the directory cannot be read or ROOT itself is
// not a directory.
bool ListHidrawNumbers(const std::string& root, std::vector<int>* numbers);

// Reads one node; false when it vanished or its entries are incomplete.
bool ReadHidrawNode(const std::string& root, int number, HidrawNode* node);

// The node behind a devnode: ROOT is taken from the devnode itself (ROOT/dev/hidrawN), so a
// path stays valid whatever LUMVEY_HID_ROOT says now.
bool ReadHidrawNodeOfDevnode(const std::string& devnode, HidrawNode* node);

}  // namespace lumvey::hid
