// Reports through the real hidraw code path against a simulated node: writes reach the
// device, reads are filtered to the collection, and waits end on time-out, abort, close and
// unplug.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/hid_interface.h"
#include "platform/text/utf8.h"
#include "sim/hidraw_endpoint.h"
#include "tests/platform/hid/hid_test_support.h"

namespace {

using namespace std::chrono_literals;
using lumvey::sim::HidrawEndpoint;
using Clock = std::chrono::steady_clock;

// A device with the three-collection vendor descriptor that records what it receives and
// keeps feature report 5 the way firmware would.
class VendorDeviceTest : public ::testing::Test {
 protected:
  struct Frame {
    uint8_t kind;
    std::vector<uint8_t> data;
  };

  void SetUp() override {
    lumvey::sim::HidrawInterfaceSpec spec;
    spec.vendorId = 0x320F;
    spec.productId = 0x50F6;
    spec.interfaceNumber = 1;
    spec.reportDescriptor = lumvey::hidtest::kVendorMulti;
    device_ = HidrawEndpoint::Create(tree_.root(), spec, [this](int client, uint8_t kind, const uint8_t* d, size_t n) {
      std::vector<uint8_t> data(d, d + n);
      if (kind == lumvey::sim::kFrameSetFeature && n > 0) feature_ = data;
      if (kind == lumvey::sim::kFrameGetFeature && n == 3) device_->SendFeatureReply(client, feature_.data(), feature_.size());
      std::lock_guard lock(mutex_);
      frames_.push_back({kind, std::move(data)});
      arrived_.notify_all();
    });
    ASSERT_TRUE(device_);
  }

  // The device's serving thread writes the members below: stop it before they go.
  void TearDown() override { device_.reset(); }

  std::wstring Path(int col) const {
    return lumvey::text::FromUtf8(device_->Devnode()) + L"#vid_320f&pid_50f6&mi_01&col0" + std::to_wstring(col);
  }

  void OpenCommand(CHidInterface& hid) { ASSERT_EQ(hid.Open(Path(3).c_str(), true, true, true, false), 1); }

  // The client count tells when a host connection is in place before the device sends.
  void WaitForClients(size_t n) {
    for (int i = 0; i < 500 && device_->ClientCount() != n; ++i) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(device_->ClientCount(), n);
  }

  Frame NextFrame() {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 5s, [this] { return !frames_.empty(); });
    if (frames_.empty()) return {0xFF, {}};
    Frame f = frames_.front();
    frames_.erase(frames_.begin());
    return f;
  }

  static std::vector<uint8_t> Report(uint8_t id, size_t length, uint8_t fill) {
    std::vector<uint8_t> r(length, fill);
    r[0] = id;
    return r;
  }

  lumvey::hidtest::TempHidTree tree_;
  std::unique_ptr<HidrawEndpoint> device_;
  std::vector<uint8_t> feature_ = {0x05, 1, 2, 3, 4, 5, 6, 7};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Frame> frames_;
};

TEST_F(VendorDeviceTest, WriteReachesTheDeviceAndItsAnswerIsRead) {
  CHidInterface hid;
  OpenCommand(hid);
  const auto command = Report(0x04, 64, 0x5A);
  uint32_t written = 0;
  ASSERT_EQ(hid.WriteReport(command.data(), 64, &written, 1000), 1);
  EXPECT_EQ(written, 64u);
  const Frame f = NextFrame();
  EXPECT_EQ(f.kind, lumvey::sim::kFrameReport);
  EXPECT_EQ(f.data, command);

  const auto answer = Report(0x04, 64, 0xA5);
  ASSERT_TRUE(device_->SendInput(answer.data(), answer.size()));
  std::vector<uint8_t> in(64, 0);
  uint32_t read = 0;
  ASSERT_EQ(hid.ReadReport(in.data(), 64, &read, 1000), 1);
  EXPECT_EQ(read, 64u);
  EXPECT_EQ(in, answer);

  // A buffer shorter than the report receives no more than its size.
  ASSERT_TRUE(device_->SendInput(answer.data(), answer.size()));
  std::vector<uint8_t> small(9, 0xEE);
  ASSERT_EQ(hid.ReadReport(small.data(), 8, &read, 1000), 1);
  EXPECT_EQ(read, 8u);
  EXPECT_EQ(small[8], 0xEE);
}

TEST_F(VendorDeviceTest, ReadsKeepToTheCollectionsReports) {
  CHidInterface command, consumer;
  OpenCommand(command);
  ASSERT_EQ(consumer.Open(Path(1).c_str(), true, false, true, false), 1);
  WaitForClients(2);
  const auto key = std::vector<uint8_t>{0x02, 0xE9, 0x00};
  const auto system = std::vector<uint8_t>{0x03, 0x01};
  const auto answer = Report(0x04, 64, 0x11);
  device_->SendInput(key.data(), key.size());
  device_->SendInput(system.data(), system.size());
  device_->SendInput(answer.data(), answer.size());

  std::vector<uint8_t> in(64, 0);
  uint32_t read = 0;
  ASSERT_EQ(command.ReadReport(in.data(), 64, &read, 1000), 1);
  EXPECT_EQ(std::vector<uint8_t>(in.begin(), in.begin() + read), answer);
  ASSERT_EQ(consumer.ReadReport(in.data(), 64, &read, 1000), 1);
  EXPECT_EQ(std::vector<uint8_t>(in.begin(), in.begin() + read), key);
  // Nothing else belongs to the consumer collection.
  EXPECT_EQ(consumer.ReadReport(in.data(), 64, &read, 50), 0);
  EXPECT_EQ(read, 0u);
}

TEST_F(VendorDeviceTest, TimeOutReturnsZeroAndLeavesNothingBehind) {
  CHidInterface hid;
  OpenCommand(hid);
  WaitForClients(1);
  std::vector<uint8_t> in(64, 0);
  uint32_t read = 99;
  const auto start = Clock::now();
  EXPECT_EQ(hid.ReadReport(in.data(), 64, &read, 300), 0);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 290ms);
  EXPECT_LT(waited, 3s);
  EXPECT_EQ(read, 0u);
  // The next report goes whole to the next read: the timed-out read took nothing.
  const auto answer = Report(0x04, 64, 0x22);
  device_->SendInput(answer.data(), answer.size());
  ASSERT_EQ(hid.ReadReport(in.data(), 64, &read, 1000), 1);
  EXPECT_EQ(in, answer);
}

TEST_F(VendorDeviceTest, AbortReleasesOneWaitingRead) {
  CHidInterface hid;
  OpenCommand(hid);
  std::vector<uint8_t> in(64, 0);
  auto reader = std::async(std::launch::async, [&] { return hid.ReadReport(in.data(), 64, nullptr, kHidInfinite); });
  EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout);
  hid.Abort();
  ASSERT_EQ(reader.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(reader.get(), 0);
  // The abort was used up: the interface reads normally afterwards.
  const auto answer = Report(0x04, 64, 0x33);
  device_->SendInput(answer.data(), answer.size());
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 1000), 1);
  // An abort given before the read starts is not lost: the read returns at once.
  hid.Abort();
  const auto start = Clock::now();
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, kHidInfinite), 0);
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(VendorDeviceTest, CloseFromAnotherThreadReleasesAnInfiniteRead) {
  CHidInterface hid;
  for (int round = 0; round < 20; ++round) {
    OpenCommand(hid);
    std::vector<uint8_t> in(64, 0);
    auto reader = std::async(std::launch::async, [&] { return hid.ReadReport(in.data(), 64, nullptr, kHidInfinite); });
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));  // sometimes before the read waits
    hid.Close();
    ASSERT_EQ(reader.wait_for(2s), std::future_status::ready) << "round " << round;
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(hid.IsOpen());
  }
  // Closed means closed: nothing is read or written any more.
  std::vector<uint8_t> in(64, 0);
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 10), 0);
  EXPECT_EQ(hid.WriteReport(in.data(), 64, nullptr, 10), 0);
  // A reopened interface is not aborted by what the close left behind. (First let the
  // device notice the closed connections, so the count below is the new one.)
  WaitForClients(0);
  OpenCommand(hid);
  const auto answer = Report(0x04, 64, 0x44);
  WaitForClients(1);
  device_->SendInput(answer.data(), answer.size());
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 1000), 1);
}

TEST_F(VendorDeviceTest, UnplugEndsAWaitingReadAtOnce) {
  CHidInterface hid;
  OpenCommand(hid);
  WaitForClients(1);
  std::vector<uint8_t> in(64, 0);
  auto reader = std::async(std::launch::async, [&] { return hid.ReadReport(in.data(), 64, nullptr, kHidInfinite); });
  EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
  device_->Remove();
  ASSERT_EQ(reader.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(reader.get(), 0);
  EXPECT_FALSE(CHidInterface::PathPresent(Path(3).c_str()));
  const auto start = Clock::now();
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, kHidInfinite), 0);  // still gone, no wait
  EXPECT_EQ(hid.WriteReport(in.data(), 64, nullptr, 1000), 0);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(hid.Reopen(), 0);
}

TEST_F(VendorDeviceTest, FeatureReportRoundTrip) {
  CHidInterface hid;
  OpenCommand(hid);
  const std::vector<uint8_t> set = {0x05, 9, 8, 7, 6, 5, 4, 3};
  ASSERT_TRUE(hid.SetFeature(set.data(), uint32_t(set.size())));
  const Frame f = NextFrame();
  EXPECT_EQ(f.kind, lumvey::sim::kFrameSetFeature);
  EXPECT_EQ(f.data, set);

  std::vector<uint8_t> got(8, 0);
  got[0] = 0x05;
  ASSERT_TRUE(hid.GetFeature(got.data(), 8));
  EXPECT_EQ(got, set);
  const Frame request = NextFrame();
  EXPECT_EQ(request.kind, lumvey::sim::kFrameGetFeature);
  EXPECT_EQ(request.data, (std::vector<uint8_t>{0x05, 8, 0}));
}

TEST_F(VendorDeviceTest, AccessFollowsTheOpenFlags) {
  CHidInterface hid;
  ASSERT_EQ(hid.Open(Path(3).c_str(), true, false, true, false), 1);
  const auto command = Report(0x04, 64, 0x01);
  EXPECT_EQ(hid.WriteReport(command.data(), 64, nullptr, 100), 0);
  ASSERT_EQ(hid.Open(Path(3).c_str(), false, true, true, false), 1);
  std::vector<uint8_t> in(64, 0);
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 10), 0);
  EXPECT_EQ(hid.WriteReport(command.data(), 64, nullptr, 100), 1);
}

// Each failure leaves its reason, as the user should hear it; a successful open clears it.
TEST_F(VendorDeviceTest, FailuresLeaveTheirReason) {
  const std::wstring node = lumvey::text::FromUtf8(device_->Devnode());
  const std::wstring missing = lumvey::text::FromUtf8(tree_.root()) + L"/dev/hidraw99#vid_320f&pid_50f6&mi_01&col03";
  struct Case {
    const char* what;
    std::wstring path;
    HidErrorKind kind;
    const wchar_t* words;  // part of the text
  };
  std::vector<Case> cases = {
      {"no such node", missing, HidErrorKind::kNotPresent, L"does not exist"},
      {"not a hidraw node", L"/dev/null#vid_320f&pid_50f6", HidErrorKind::kBadPath, L"not a hidraw"},
      {"another device now", node + L"#vid_320f&pid_1111&mi_01&col03", HidErrorKind::kDeviceChanged, L"320f:50f6"},
      {"no such collection", node + L"#vid_320f&pid_50f6&mi_01&col07", HidErrorKind::kBadPath, L"3 top-level"},
      {"collection missing", node + L"#vid_320f&pid_50f6&mi_01", HidErrorKind::kBadPath, L"names none"},
  };
  CHidInterface hid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hid.Open(c.path.c_str(), true, true, true, false), 0);
    const HidError error = hid.LastError();
    EXPECT_EQ(error.kind, c.kind) << HidErrorKindName(error.kind);
    EXPECT_NE(error.text.find(c.words), std::wstring::npos) << lumvey::text::ToUtf8(error.text);
  }
  // A root user opens anything; for anyone else a node without permission says so.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(device_->Devnode().c_str(), 0), 0);
    EXPECT_EQ(hid.Open(Path(3).c_str(), true, true, true, false), 0);
    EXPECT_EQ(hid.LastError().kind, HidErrorKind::kNoPermission);
    ASSERT_EQ(::chmod(device_->Devnode().c_str(), 0600), 0);
  }

  std::vector<uint8_t> in(64, 0);
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 10), 0);
  EXPECT_EQ(hid.LastError().kind, HidErrorKind::kNotOpen);
  OpenCommand(hid);
  EXPECT_EQ(hid.LastError().kind, HidErrorKind::kNone);
  EXPECT_EQ(hid.ReadReport(in.data(), 64, nullptr, 20), 0);
  EXPECT_EQ(hid.LastError().kind, HidErrorKind::kTimedOut);
}

}  // namespace
