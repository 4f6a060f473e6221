#pragma once
// The other end of a FIFO, as a program reading a pipe would be: a thread that opens it for
// reading and takes everything until the writer closes it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace lumvey::test {

class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : m_thread([this, path] {
          const int fd = ::open(path.c_str(), O_RDONLY);  // waits for a writer
          char buffer[4096];
          ssize_t n;
          while ((n = ::read(fd, buffer, sizeof buffer)) > 0) m_received.append(buffer, size_t(n));
          ::close(fd);
        }) {}
  ~FifoReader() {
    if (m_thread.joinable()) m_thread.join();
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Waits for the writer to close and gives what arrived.
  std::string Take() {
    if (m_thread.joinable()) m_thread.join();
    return m_received;
  }

 private:
  std::string m_received;
  std::thread m_thread;
};

// A writer that opens a FIFO without blocking succeeds only once the reader has it open:
// calls write until it succeeds, or gives up after a bound that only means "soon, not never".
inline bool WriteOnceReaderIsThere(const std::function<bool()>& write) {
  for (int i = 0; i < 2000; ++i) {
    if (write()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace lumvey::test
