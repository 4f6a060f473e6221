// A read waits at most its time-out whatever the node does meanwhile, and enumeration never
// waits on a sysfs entry: nodes that keep delivering reports of another collection, nodes
// at end of file, and a report descriptor that is a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/hid/hid_interface.h"
#include "platform/text/utf8.h"
#include "sim/hidraw_endpoint.h"
#include "tests/platform/hid/hid_test_support.h"

namespace {

using namespace std::chrono_literals;
using lumvey::sim::HidrawEndpoint;

std::unique_ptr<HidrawEndpoint> Plug(const std::string& root, const std::vector<uint8_t>& descriptor) {
  lumvey::sim::HidrawInterfaceSpec spec;
  spec.vendorId = 0x320F;
  spec.productId = 0x50F6;
  spec.interfaceNumber = 1;
  spec.reportDescriptor = descriptor;
  return HidrawEndpoint::Create(root, spec, nullptr);
}

// Runs a read with a 200 ms time-out; true when it ended within a bound far above that
// ("promptly rather than never"). A read that never ends is released with Close.
bool ReadEndsInTime(CHidInterface& hid, int* result) {
  auto reader = std::async(std::launch::async, [&hid] {
    uint8_t in[64];
    uint32_t got = 0;
    return hid.ReadReport(in, sizeof in, &got, 200);
  });
  const bool ended = reader.wait_for(5s) == std::future_status::ready;
  if (!ended) hid.Close();
  *result = reader.get();
  return ended;
}

// A mouse sends movement 1000 times a second on the node its answers come on: those reports
// belong to another collection and never end the wait, the time-out does.
TEST(HidReadBounds, ReportsOfAnotherCollectionDoNotStretchTheTimeOut) {
  lumvey::hidtest::TempHidTree tree;
  auto device = Plug(tree.root(), lumvey::hidtest::kVendorMulti);
  ASSERT_TRUE(device);
  CHidInterface command;
  const std::wstring path = lumvey::text::FromUtf8(device->Devnode()) + L"#vid_320f&pid_50f6&mi_01&col03";
  ASSERT_EQ(command.Open(path.c_str(), true, true, true, false), 1);
  for (int i = 0; i < 500 && device->ClientCount() == 0; ++i) std::this_thread::sleep_for(2ms);
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    const uint8_t movement[] = {0x02, 0xE9, 0x00};
    while (flooding) device->SendInput(movement, sizeof movement);
  });
  int result = -1;
  const bool ended = ReadEndsInTime(command, &result);
  flooding = false;
  flood.join();
  EXPECT_TRUE(ended) << "the read kept taking other reports past its time-out";
  EXPECT_EQ(result, 0);
}

// A node at end of file (here /dev/null where the devnode should be) reads nothing, ever:
// the read ends instead of spinning on it.
TEST(HidReadBounds, EndOfFileEndsTheRead) {
  lumvey::hidtest::TempHidTree tree;
  auto device = Plug(tree.root(), lumvey::hidtest::kBootKeyboard);
  ASSERT_TRUE(device);
  const std::string devnode = device->Devnode();
  std::filesystem::remove(devnode);
  std::filesystem::create_symlink("/dev/null", devnode);
  CHidInterface hid;
  const std::wstring path = lumvey::text::FromUtf8(devnode) + L"#vid_320f&pid_50f6&mi_01";
  ASSERT_EQ(hid.Open(path.c_str(), true, false, true, false), 1);
  int result = -1;
  EXPECT_TRUE(ReadEndsInTime(hid, &result)) << "the read spun on end of file";
  EXPECT_EQ(result, 0);
}

TEST(HidReadBounds, AReportDescriptorThatIsAFifoDoesNotBlockEnumeration) {
  lumvey::hidtest::TempHidTree tree;
  auto good = Plug(tree.root(), lumvey::hidtest::kBootKeyboard);
  auto odd = Plug(tree.root(), lumvey::hidtest::kWheelMouse);
  ASSERT_TRUE(good && odd);
  const std::string descriptor =
      std::filesystem::canonical(tree.root() + "/sys/class/hidraw/hidraw" + std::to_string(odd->Number()) + "/device")
          .string() +
      "/report_descriptor";
  std::filesystem::remove(descriptor);
  ASSERT_EQ(mkfifo(descriptor.c_str(), 0600), 0);
  CHidInterface hid;
  auto listing = std::async(std::launch::async, [&hid] { return hid.Enumerate(); });
  const bool ended = listing.wait_for(5s) == std::future_status::ready;
  if (!ended) ::close(::open(descriptor.c_str(), O_WRONLY | O_NONBLOCK));  // releases a blocked open
  EXPECT_TRUE(ended) << "enumeration waited on the FIFO";
  ASSERT_EQ(listing.get(), 1);
  ASSERT_EQ(hid.PathCount(), 1);  // the node with the odd entry is left out, the other listed
  EXPECT_EQ(std::wstring(hid.NextPath()), lumvey::text::FromUtf8(good->Devnode()) + L"#vid_320f&pid_50f6&mi_01");
}

}  // namespace
