// The enumeration and removal passes on their own, against the simulated bus: which slots
// an interface fills, which interfaces get opened at all, and when a slot is freed.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "detection_fixture.h"
#include "device_link/detection_passes.h"
#include "platform/hid/hid_path.h"
#include "sim/hidraw_endpoint.h"
#include "sim/report_descriptors.h"

using namespace lumvey;
using namespace lumvey::link;

// Counts the connections the HID layer makes to each simulated devnode (opening an interface
// of the simulator is a connect), so a test can tell which interfaces a pass opened.
namespace {
std::mutex g_connectMutex;
std::map<std::string, int> g_connects;
}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  using Connect = int (*)(int, const sockaddr*, socklen_t);
  static const Connect real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
  if (address != nullptr && address->sa_family == AF_UNIX) {
    const auto* un = reinterpret_cast<const sockaddr_un*>(address);
    std::lock_guard lock(g_connectMutex);
    ++g_connects[std::string(un->sun_path, strnlen(un->sun_path, sizeof un->sun_path))];
  }
  return real(fd, address, length);
}

namespace {

class DetectionPassesTest : public test::DetectionFixture {
 protected:
  void SetUp() override {
    DetectionFixture::SetUp();
    std::lock_guard lock(g_connectMutex);
    g_connects.clear();
  }
  static int Connects(const std::string& devnode) {
    std::lock_guard lock(g_connectMutex);
    const auto it = g_connects.find(devnode);
    return it == g_connects.end() ? 0 : it->second;
  }
  static int AllConnects() {
    std::lock_guard lock(g_connectMutex);
    int n = 0;
    for (const auto& [path, count] : g_connects) n += count;
    return n;
  }
  std::vector<size_t> Arrivals() {
    std::vector<size_t> found;
    EXPECT_TRUE(passes_.EnumerationPass([&](size_t s) { found.push_back(s); }));
    std::sort(found.begin(), found.end());
    return found;
  }
  std::vector<size_t> Removals() {
    std::vector<size_t> gone;
    passes_.RemovalPass([&](size_t s) {
      EXPECT_FALSE(slots_.IsConnected(s)) << "slot " << s << " must be free before anyone is told";
      EXPECT_TRUE(slots_.Path(s).empty());
      gone.push_back(s);
    });
    return gone;
  }

  DeviceSlots slots_;
  DetectionPasses passes_{slots_};
};

TEST_F(DetectionPassesTest, NoPeripheralFindsNothing) {
  EXPECT_TRUE(Arrivals().empty());
  EXPECT_TRUE(Removals().empty());
  EXPECT_TRUE(slots_.AnyFree());
}

// Each device fills exactly its rows, and only the collections named in the table are
// opened: interface 0 (boot keyboard or mouse) and the other collections of interface 1 are
// never touched. A second pass opens nothing, since those slots are taken.
TEST_F(DetectionPassesTest, EachDeviceFillsItsRowsAndOpensOnlyThose) {
  for (const std::string device :
       {"keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad", "headset"}) {
    SCOPED_TRACE(device);
    ASSERT_TRUE(bus_->Plug(device));
    const auto nodes = bus_->Devnodes(device);
    const std::string commandNode = nodes.back();  // the vendor interface is the last one
    {
      std::lock_guard lock(g_connectMutex);
      g_connects.clear();
    }
    EXPECT_EQ(Arrivals(), test::SlotsOf(device));
    for (size_t slot : test::SlotsOf(device)) {
      EXPECT_EQ(hid::DevnodeOfPath(slots_.Path(slot).c_str()), commandNode);
    }
    // One open per matching collection, nothing else.
    EXPECT_EQ(Connects(commandNode), static_cast<int>(test::SlotsOf(device).size()));
    EXPECT_EQ(AllConnects(), Connects(commandNode));

    EXPECT_TRUE(Arrivals().empty());
    EXPECT_EQ(AllConnects(), Connects(commandNode)) << "a taken slot's interface was opened again";

    ASSERT_TRUE(bus_->Unplug(device));
    EXPECT_EQ(Removals(), test::SlotsOf(device));
    EXPECT_TRUE(Removals().empty());
  }
}

// A second keyboard with the same identity finds its slots taken and is ignored until the
// first one is gone; then it takes them over.
TEST_F(DetectionPassesTest, SecondDeviceOfTheSameIdentityWaitsForTheFirst) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_EQ(Arrivals(), (std::vector<size_t>{0, 1}));
  const std::wstring firstPath = slots_.Path(0);

  sim::HidrawInterfaceSpec twin;
  twin.vendorId = 0x320F;
  twin.productId = 0x50F6;
  twin.interfaceNumber = 1;
  twin.reportDescriptor = sim::VendorInterfaceDescriptor();
  twin.name = "second keyboard";
  twin.usbPort = 9;
  auto endpoint = sim::HidrawEndpoint::Create(root_, twin, [](int, uint8_t, const uint8_t*, size_t) {});
  ASSERT_NE(endpoint, nullptr);

  EXPECT_TRUE(Arrivals().empty());
  EXPECT_TRUE(Removals().empty());
  EXPECT_EQ(slots_.Path(0), firstPath);

  ASSERT_TRUE(bus_->Unplug("keyboard"));
  EXPECT_EQ(Removals(), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Arrivals(), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(hid::DevnodeOfPath(slots_.Path(0).c_str()), endpoint->Devnode());
}

// Device numbers are reused: a mouse plugged right after the keyboard left takes its
// hidraw numbers. The keyboard's slots must still be freed, not kept on the mouse's nodes.
TEST_F(DetectionPassesTest, ReusedDeviceNumberStillFreesTheSlot) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  const auto keyboardNodes = bus_->Devnodes("keyboard");
  ASSERT_EQ(Arrivals(), (std::vector<size_t>{0, 1}));
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  ASSERT_TRUE(bus_->Plug("mouse"));
  ASSERT_EQ(bus_->Devnodes("mouse"), keyboardNodes) << "the simulator no longer reuses numbers";

  EXPECT_EQ(Removals(), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Arrivals(), (std::vector<size_t>{4, 5}));
}

}  // namespace
