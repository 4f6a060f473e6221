// A device's listener thread reads and decodes reports while its owner reopens or closes
// the interface, and detection enumerates while the HID root is changed. Under
// ThreadSanitizer these runs show any state shared without its lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/hid/hid_interface.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/text/utf8.h"
#include "sim/hidraw_endpoint.h"
#include "tests/platform/hid/hid_test_support.h"

namespace {

std::unique_ptr<lumvey::sim::HidrawEndpoint> Plug(const std::string& root) {
  lumvey::sim::HidrawInterfaceSpec spec;
  spec.vendorId = 0x320F;
  spec.productId = 0x50F6;
  spec.interfaceNumber = 1;
  spec.reportDescriptor = lumvey::hidtest::kVendorMulti;
  return lumvey::sim::HidrawEndpoint::Create(root, spec, nullptr);
}

TEST(HidThreads, ReadsAndAccessorsShareNothingUnlockedWithReopen) {
  lumvey::hidtest::TempHidTree tree;
  auto device = Plug(tree.root());
  ASSERT_TRUE(device);
  const std::wstring path = lumvey::text::FromUtf8(device->Devnode()) + L"#vid_320f&pid_50f6&mi_01&col03";
  CHidInterface hid;
  ASSERT_EQ(hid.Open(path.c_str(), true, true, true, false), 1);
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread listener([&] {
    uint8_t report[64] = {0x04};
    while (!done) {
      uint32_t got = 0;
      static_cast<void>(hid.ReadReport(report, sizeof report, &got, 0));  // reads the open flags
      std::vector<HidData> table = hid.InputData();
      const auto descriptor = hid.Descriptor();
      if (descriptor != nullptr && !table.empty()) {
        static_cast<void>(CHidInterface::UnpackReport(report, sizeof report, kHidInput, table.data(),
                                                      uint32_t(table.size()), &*descriptor));
      }
      const std::vector<uint8_t> buffer = hid.InputReportBuffer();
      const bool sized = buffer.empty() || buffer.size() == hid.Caps().InputReportByteLength ||
                         hid.Caps().InputReportByteLength == 0;
      EXPECT_TRUE(sized || !hid.IsOpen());
      static_cast<void>(hid.Path());
      ++rounds;
    }
  });
  for (int i = 0; i < 150; ++i) {
    // Open changes the flags a read looks at; Reopen and Close rebuild and free the tables.
    ASSERT_EQ(hid.Open(path.c_str(), i % 2 == 0, true, true, false), 1);
    if (i % 3 == 0) hid.Close();
    else ASSERT_EQ(hid.Reopen(), 1);
  }
  // Let the listener see the last state at least once before it stops.
  const int seen = rounds.load();
  while (rounds.load() < seen + 2) std::this_thread::yield();
  done = true;
  listener.join();
}

TEST(HidThreads, TheRootMayChangeWhileAnotherThreadEnumerates) {
  lumvey::hidtest::TempHidTree first;
  auto device = Plug(first.root());
  ASSERT_TRUE(device);
  std::atomic<bool> done{false};
  std::atomic<int> listed{0};
  std::thread detection([&] {
    CHidInterface hid;
    while (!done) listed += hid.Enumerate();
  });
  for (int i = 0; i < 200; ++i) lumvey::hid::SetHidTreeRoot(i % 2 ? first.root() : "/nonexistent-root");
  lumvey::hid::SetHidTreeRoot(first.root());
  const int before = listed.load();
  while (listed.load() < before + 2) std::this_thread::yield();
  done = true;
  detection.join();
}

}  // namespace
