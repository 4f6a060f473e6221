#pragma once
// A thread that reads a device's event interface and hands every notification to a callback
// as the 16-bit value it carries. It owns its HID interface; stopping it aborts the blocked
// read through the HID layer, so the thread always ends by itself (it is never killed).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/hid/hid_interface.h"

namespace lumvey::devices {

class NotificationListener {
 public:
  using Handler = std::function<void(uint16_t value)>;

  NotificationListener() = default;
  ~NotificationListener() { Stop(); }
  NotificationListener(const NotificationListener&) = delete;
  NotificationListener& operator=(const NotificationListener&) = delete;

  // Opens the interface at path (read only, shared) and starts reading. A listener already
  // running is stopped first. False when the interface cannot be opened.
  bool Start(const std::wstring& path, Handler handler);
  // Aborts the read and joins the thread; safe to call when not running.
  void Stop();
  bool Running() const { return m_thread.joinable(); }
  // Reports decoded so far (for tests and tools).
  uint64_t Received() const { return m_received.load(); }

  // The 16-bit value of one report of the interface: the first non-zero button usage or
  // value usage of the report's data table, else the two bytes after the report id.
  static std::optional<uint16_t> DecodeNotification(CHidInterface& hid, const uint8_t* report, uint32_t length);

 private:
  void Run();

  std::unique_ptr<CHidInterface> m_hid;
  Handler m_handler;
  static constexpr std::chrono::milliseconds kFailurePause{100};

  std::atomic<bool> m_stop{false};
  std::mutex m_stopMutex;  // with m_stopCv: the pause after a failed read ends at Stop()
  std::condition_variable m_stopCv;
  std::atomic<uint64_t> m_received{0};
  std::thread m_thread;
};

}  // namespace lumvey::devices
