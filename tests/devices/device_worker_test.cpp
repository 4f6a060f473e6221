// The device worker: transfers leave the caller's thread, at most one job of a kind waits,
// and a newer job takes the waiting one's place.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/device_worker.h"

namespace lumvey::devices {
namespace {

// A job that blocks the worker until released, so the queue can be looked at.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(m_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
  }
  void WaitEntered() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, open_ = false;
};

TEST(DeviceWorker, ANewerJobOfAKindReplacesTheWaitingOneAndKindsKeepTheirOrder) {
  DeviceWorker worker;
  EXPECT_FALSE(worker.Post(DeviceJob::kSettings, [] {})) << "nothing is queued before Start";
  worker.Start();
  Gate gate;
  std::mutex m;
  std::vector<int> ran;
  auto record = [&](int v) {
    std::lock_guard lock(m);
    ran.push_back(v);
  };
  ASSERT_TRUE(worker.Post(DeviceJob::kRead, [&] { gate.Wait(); }));
  gate.WaitEntered();
  // While the read blocks: three settings writes, a key write between them.
  EXPECT_TRUE(worker.Post(DeviceJob::kSettings, [&] { record(1); }));
  EXPECT_TRUE(worker.Post(DeviceJob::kKeys, [&] { record(10); }));
  EXPECT_TRUE(worker.Post(DeviceJob::kSettings, [&] { record(2); }));
  EXPECT_TRUE(worker.Post(DeviceJob::kSettings, [&] { record(3); }));
  EXPECT_TRUE(worker.Pending(DeviceJob::kRead));
  EXPECT_TRUE(worker.Pending(DeviceJob::kSettings));
  EXPECT_FALSE(worker.Pending(DeviceJob::kPower));
  EXPECT_EQ(worker.Superseded(), 2u);
  gate.Open();
  ASSERT_TRUE(worker.WaitIdle(5000));
  // The settings job keeps its place in the queue and carries the newest request.
  EXPECT_EQ(ran, (std::vector<int>{3, 10}));
  EXPECT_FALSE(worker.Pending(DeviceJob::kSettings));
}

TEST(DeviceWorker, StopDropsWaitingJobsAndLetsTheRunningOneFinish) {
  DeviceWorker worker;
  worker.Start();
  Gate gate;
  std::atomic<int> finished{0}, dropped{0};
  ASSERT_TRUE(worker.Post(DeviceJob::kRead, [&] {
    gate.Wait();
    finished.fetch_add(1);
  }));
  gate.WaitEntered();
  ASSERT_TRUE(worker.Post(DeviceJob::kKeys, [&] { dropped.fetch_add(1); }));
  // The running job is let go only once Stop has dropped the waiting one.
  std::thread stopper([&] { worker.Stop(); });
  while (worker.Running()) std::this_thread::yield();
  gate.Open();
  stopper.join();
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(dropped.load(), 0);
  EXPECT_FALSE(worker.Running());
  EXPECT_FALSE(worker.Post(DeviceJob::kKeys, [] {}));
  // It can run again (the device came back).
  worker.Start();
  ASSERT_TRUE(worker.Post(DeviceJob::kKeys, [&] { dropped.fetch_add(1); }));
  ASSERT_TRUE(worker.WaitIdle(5000));
  EXPECT_EQ(dropped.load(), 1);
}

}  // namespace
}  // namespace lumvey::devices
