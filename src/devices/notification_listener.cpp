#include "devices/notification_listener.h"

#include <algorithm>
#include <vector>

namespace lumvey::devices {

bool NotificationListener::Start(const std::wstring& path, Handler handler) {
  Stop();
  auto hid = std::make_unique<CHidInterface>();
  if (hid->Open(path.c_str(), /*read=*/true, /*write=*/false, /*overlapped=*/true, /*exclusive=*/false) == 0) {
    return false;
  }
  m_hid = std::move(hid);
  m_handler = std::move(handler);
  m_stop.store(false);
  m_thread = std::thread([this] { Run(); });
  return true;
}

void NotificationListener::Stop() {
  if (m_thread.joinable()) {
    {
      std::lock_guard lock(m_stopMutex);
      m_stop.store(true);
    }
    m_stopCv.notify_all();
    // The abort token stays until a read takes it, so a thread that is just about to read
    // also returns at once.
    m_hid->Abort();
    m_thread.join();
  }
  if (m_hid) m_hid->Close();
  m_hid.reset();
}

std::optional<uint16_t> NotificationListener::DecodeNotification(CHidInterface& hid, const uint8_t* report,
                                                                 uint32_t length) {
  if (report == nullptr || length == 0) return std::nullopt;
  // A copy of the input data table: the interface keeps its own for other readers.
  auto table = hid.InputData();
  const auto descriptor = hid.Descriptor();
  for (auto& entry : table) {
    entry.IsDataSet = false;
  }
  if (!CHidInterface::UnpackReport(report, length, kHidInput, table.data(), static_cast<uint32_t>(table.size()),
                                   descriptor.get())) {
    return std::nullopt;
  }
  for (const auto& entry : table) {
    if (!entry.IsDataSet || entry.ReportID != report[0]) continue;
    if (entry.IsButtonData) {
      if (!entry.ButtonData.Usages.empty() && entry.ButtonData.Usages[0] != 0) return entry.ButtonData.Usages[0];
    } else if (entry.ValueData.Value != 0) {
      return static_cast<uint16_t>(entry.ValueData.Value);
    }
  }
  // A collection whose descriptor does not describe the value: the two bytes after the id.
  if (length >= 3) return static_cast<uint16_t>(report[1] | report[2] << 8);
  return std::nullopt;
}

void NotificationListener::Run() {
  const uint32_t size = std::max<uint32_t>(m_hid->Caps().InputReportByteLength, 3);
  std::vector<uint8_t> report(size);
  while (!m_stop.load()) {
    uint32_t n = 0;
    // No time-out: Stop() aborts the read.
    if (m_hid->ReadReport(report.data(), size, &n, kHidInfinite) != 1 || n == 0) {
      if (!m_hid->IsOpen()) break;  // closed under us; nothing more will come
      // A node that fails at once (unplugged, end of file) would otherwise spin this thread.
      std::unique_lock lock(m_stopMutex);
      m_stopCv.wait_for(lock, kFailurePause, [this] { return m_stop.load(); });
      continue;
    }
    if (m_stop.load()) break;
    const auto value = DecodeNotification(*m_hid, report.data(), std::min<uint32_t>(n, size));
    if (!value) continue;
    m_received.fetch_add(1);
    if (m_handler) m_handler(*value);
  }
}

}  // namespace lumvey::devices
