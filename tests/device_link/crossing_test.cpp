// Several readers on one device: every reader of a node gets every answer, so an exchange
// takes only the answer that echoes its request, and the device's turn keeps the exchanges
// of two transports (two programs) from interleaving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <future>

#include "device_link/command_packet.h"
#include "device_link/commands.h"
#include "device_link/device_turn.h"
#include "platform/hid/hid_path.h"
#include "sim_fixture.h"

using namespace lumvey;
using namespace lumvey::link;
using lumvey::sim::Memory;

namespace {

class Crossing : public test::SimFixture {
 protected:
  // The command interface of a plugged device.
  std::wstring CommandPath(const std::string& name, uint16_t* type) {
    for (const auto& m : ListSupportedInterfaces()) {
      const auto& row = SupportedDevices()[m.row];
      if (row.role == kRoleCommand && DeviceTypeName(row.deviceType) == name) {
        *type = row.deviceType;
        return m.path;
      }
    }
    return {};
  }
  // Another transport on an already plugged device, as another program would open it.
  CCommandTransport& Other(const std::string& name) {
    uint16_t type = 0;
    const std::wstring path = CommandPath(name, &type);
    const size_t clients = bus_->ClientCount(name);
    auto transport = std::make_unique<CCommandTransport>();
    EXPECT_TRUE(AttachCommandInterface(*transport, type, path.c_str())) << name;
    WaitForClients(name, clients + 1);
    transports_.push_back(std::move(transport));
    return *transports_.back();
  }
  // Another reader sends requests and collects its own answers: copies of them wait
  // unread in every other reader's queue.
  static void LeaveAnswersQueued(CCommandTransport& other, const std::vector<Packet>& requests) {
    for (const Packet& request : requests) {
      Packet answer{};
      ASSERT_EQ(other.Exchange(request.data(), request.size(), answer.data(), answer.size(), nullptr), kOk);
    }
  }
};

struct StrangerCase {
  const char* what;
  std::vector<Packet> strangers;
};

}  // namespace

// Answers queued before a request (the same code at another address, several codes, more
// than two of them) are read past; the exchange returns the data of its own address.
TEST_F(Crossing, AnswersQueuedBeforeARequestAreReadPast) {
  const StrangerCase cases[] = {
      {"same code, another address", {MakeRequest(kCmdReadSettings, 8, 50)}},
      {"same code and address, another length", {MakeRequest(kCmdReadSettings, 4, 25)}},
      {"three of other codes",
       {MakeRequest(kCmdReadPowerStatus, 6, 0), MakeRequest(kCmdBeginTransaction, 0, 0),
        MakeRequest(kCmdReadDeviceInfo, 34, 0)}},
  };
  auto& t = Attach("keyboard");
  auto& other = Other("keyboard");
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, 25, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, 50, {9, 9, 9, 9, 9, 9, 9, 9}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveAnswersQueued(other, c.strangers);
    std::vector<uint8_t> read(8);
    EXPECT_EQ(ReadSettings(t, read, 25), kOk);
    EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

// Only strangers and then silence: no answer, and nothing of theirs handed out as one.
TEST_F(Crossing, StrangersWithoutTheAnswerAreNoAnswer) {
  auto& t = Attach("keyboard");
  auto& other = Other("keyboard");
  t.SetTimeouts(150, 150);
  LeaveAnswersQueued(other, {MakeRequest(kCmdReadPowerStatus, 6, 0), MakeRequest(kCmdReadPowerStatus, 6, 0),
                             MakeRequest(kCmdReadPowerStatus, 6, 0)});
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kSilent));
  const Packet request = MakeRequest(kCmdReadPowerStatus, 6, 0x10);
  Packet answer{};
  answer.fill(0xEE);
  uint32_t read = 99;
  EXPECT_EQ(t.Exchange(request.data(), request.size(), answer.data(), answer.size(), &read), kNoAnswer);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(answer[kCodeByte], 0xEE);  // untouched
  std::array<uint8_t, kPowerStatusSize> power{};
  EXPECT_EQ(ReadPowerStatus(t, power), kNoAnswer);
}

// Through the receiver: a probe's answer left over (0xAA with 0xFF) is not the receiver's
// "cannot reach"; the receiver's own 0xAA (length and address echoed) still ends at once.
TEST_F(Crossing, OnlyTheReceiversOwnRefusalMeansUnreachable) {
  auto& t = Attach("keyboard-receiver");
  auto& other = Other("keyboard-receiver");
  LeaveAnswersQueued(other, {MakeRequest(kCmdLinkProbe, 0, 0)});
  std::array<uint8_t, kPowerStatusSize> power{};
  EXPECT_EQ(ReadPowerStatus(t, power), kOk);
  EXPECT_EQ(std::vector<uint8_t>(power.begin(), power.end()), bus_->Keyboard().Read(Memory::kPower));

  ASSERT_TRUE(bus_->SetPeripheralOn("keyboard-receiver", false));
  EXPECT_EQ(ReadPowerStatus(t, power), kPeripheralUnreachable);
  EXPECT_FALSE(ProbeLink(t));
}

// A transaction keeps the device from its begin to its end: another transport (another
// program) waits for its turn and gives up when it does not come, without sending anything;
// light frames meeting the held turn are dropped. After the end both go through.
TEST_F(Crossing, ATransactionKeepsTheDeviceUntilItsEnd) {
  auto& t = Attach("keyboard");
  auto& other = Other("keyboard");
  std::atomic<int> notices{0};
  other.SetTurnWait(400, [&] { ++notices; });
  ASSERT_EQ(BeginTransaction(t), kOk);

  bus_->ClearWireLog();
  std::array<uint8_t, kPowerStatusSize> power{};
  EXPECT_EQ(ReadPowerStatus(other, power), kDeviceInUse);
  EXPECT_EQ(other.TurnTimeouts(), 1u);
  EXPECT_EQ(notices.load(), 1);
  // A light frame of this transport from another thread: dropped, not an error.
  std::vector<uint8_t> frame(112, 0x21);
  EXPECT_EQ(std::async(std::launch::async, [&] { return SendLightFrame(t, frame); }).get(), kOk);
  EXPECT_TRUE(Sent().empty());

  // The transaction's own thread goes on inside it.
  EXPECT_EQ(ReadPowerStatus(t, power), kOk);
  EXPECT_EQ(EndTransaction(t), kOk);
  EXPECT_EQ(ReadPowerStatus(other, power), kOk);
  EXPECT_EQ(SendLightFrame(t, frame), kOk);
  EXPECT_EQ(Sent(kCmdLightFrame).size(), 2u);
}

// Two transports working one device from several threads at once: every result is the
// device's answer to that very request.
TEST_F(Crossing, ConcurrentTransactionsAndPollsNeverCross) {
  auto& a = Attach("keyboard");
  auto& b = Other("keyboard");
  const auto info = bus_->Keyboard().Read(Memory::kInfo);
  const auto powerMemory = bus_->Keyboard().Read(Memory::kPower);
  std::atomic<int> wrong{0};
  auto reader = [&](CCommandTransport& t) {
    for (int i = 0; i < 40; ++i) {
      uint8_t block[kDeviceInfoSize] = {};
      if (BeginTransaction(t) != kOk) ++wrong;
      if (ReadDeviceInfo(t, block) != kOk || std::vector<uint8_t>(block, block + sizeof block) != info) ++wrong;
      if (EndTransaction(t) != kOk) ++wrong;
    }
  };
  auto poller = [&](CCommandTransport& t) {
    for (int i = 0; i < 80; ++i) {
      std::array<uint8_t, kPowerStatusSize> power{};
      if (ReadPowerStatus(t, power) != kOk || std::vector<uint8_t>(power.begin(), power.end()) != powerMemory) ++wrong;
    }
  };
  auto r1 = std::async(std::launch::async, reader, std::ref(a));
  auto r2 = std::async(std::launch::async, reader, std::ref(b));
  auto p1 = std::async(std::launch::async, poller, std::ref(a));
  auto p2 = std::async(std::launch::async, poller, std::ref(b));
  r1.get();
  r2.get();
  p1.get();
  p2.get();
  EXPECT_EQ(wrong.load(), 0);
}

// The lock file is named after the physical device, whatever path reaches it: the command
// and the event interfaces of one keyboard, and its nodes seen through a linked tree, share
// one; another device has its own. It lives in the runtime folder.
TEST_F(Crossing, OneLockFilePerPhysicalDevice) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(bus_->Plug("mouse"));
  const auto keyboard = bus_->Devnodes("keyboard");
  const auto mouse = bus_->Devnodes("mouse");
  ASSERT_GE(keyboard.size(), 2u);
  ASSERT_FALSE(mouse.empty());
  const std::string lock = DeviceLockPath(keyboard[0]);
  ASSERT_FALSE(lock.empty());
  EXPECT_EQ(lock.rfind(root_ + "/runtime/lumvey-device-320f-", 0), 0u) << lock;
  EXPECT_EQ(DeviceLockPath(keyboard[1]), lock);
  EXPECT_NE(DeviceLockPath(mouse[0]), lock);
  const std::string linked = root_ + "/runtime/tree";
  ASSERT_EQ(symlink(root_.c_str(), linked.c_str()), 0);
  const std::string sameNode = linked + keyboard[0].substr(root_.size());
  EXPECT_EQ(DeviceLockPath(sameNode), lock) << sameNode;
  EXPECT_TRUE(DeviceLockPath(root_ + "/dev/hidraw77").empty());  // no such node: no lock
}
