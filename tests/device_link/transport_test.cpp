// The exchange itself: padding, trace lines, time-outs and the busy flag.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "device_link/command_packet.h"
#include "device_link/commands.h"
#include "platform/trace/trace.h"
#include "sim_fixture.h"

using namespace lumvey;
using namespace lumvey::link;
using Clock = std::chrono::steady_clock;

namespace {
class Transport : public test::SimFixture {};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

TEST_F(Transport, ShortRequestIsPaddedAndTraced) {
  auto& t = Attach("keyboard");
  std::vector<std::wstring> lines;
  std::mutex m;
  auto previous = trace::SetSink([&](std::wstring_view text) {
    std::lock_guard lock(m);
    lines.emplace_back(text);
  });
  uint8_t request[8] = {4, 0, 0, kCmdBeginTransaction};
  uint8_t answer[64] = {};
  EXPECT_EQ(t.Exchange(request, sizeof request, answer, sizeof answer, nullptr), kOk);
  trace::SetSink(previous);

  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 64u);
  for (size_t i = 8; i < 64; ++i) ASSERT_EQ(sent[0].bytes[i], 0) << i;

  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], L"命令");
  EXPECT_EQ(lines[1].substr(0, 11), L"04 00 00 01");
  EXPECT_EQ(lines[3], L"返回");
  EXPECT_EQ(lines[4], FormatPacketLine(answer));
  EXPECT_EQ(lines[5], FormatPacketLine(answer + 32));
}

// A silent device: each of the two reads waits out the read time-out (shortened here from
// 1 s by cable and 5 s through the receiver). While an exchange waits, the busy flag makes
// light frames drop instead of queue.
TEST_F(Transport, SilentDevicesTimeOutAndLightFramesDropMeanwhile) {
  auto& cable = Attach("keyboard");
  auto& receiver = Attach("mouse-receiver");
  cable.SetTimeouts(150, 400);
  receiver.SetTimeouts(150, 400);
  EXPECT_EQ(cable.ReadTimeoutMs(), 150u);
  EXPECT_EQ(receiver.ReadTimeoutMs(), 400u);
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kSilent));
  ASSERT_TRUE(bus_->SetFault("mouse-receiver", sim::Fault::kSilent));

  auto timed = [](CCommandTransport& t) {
    const auto start = Clock::now();
    const int r = BeginTransaction(t);
    return std::make_pair(r, SecondsSince(start));
  };
  auto wired = std::async(std::launch::async, timed, std::ref(cable));
  auto wireless = std::async(std::launch::async, timed, std::ref(receiver));

  for (int i = 0; i < 200 && !cable.Busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(cable.Busy());
  std::vector<std::wstring> notes;
  std::mutex m;
  auto previous = trace::SetSink([&](std::wstring_view text) {
    std::lock_guard lock(m);
    notes.emplace_back(text);
  });
  std::vector<uint8_t> frame(112, 0x33);
  EXPECT_EQ(SendLightFrame(cable, frame), kOk);  // dropped, not an error
  trace::SetSink(previous);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), L"放弃灯光数据"), 2);

  // Each side waits its two reads, no less (the upper bounds only prove "not forever").
  const auto [wiredResult, wiredSeconds] = wired.get();
  EXPECT_EQ(wiredResult, kNoAnswer);
  EXPECT_GE(wiredSeconds, 0.29);
  EXPECT_LT(wiredSeconds, 5.0);
  EXPECT_FALSE(cable.Busy());
  EXPECT_TRUE(Sent(kCmdLightFrame).empty());

  const auto [receiverResult, receiverSeconds] = wireless.get();
  EXPECT_EQ(receiverResult, kNoAnswer);
  EXPECT_GE(receiverSeconds, 0.79);
  EXPECT_LT(receiverSeconds, 8.0);
}
