#include "platform/hid/hid_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/unique_fd.h"
#include "platform/hid/report_descriptor.h"

namespace lumvey::hid {
namespace {

// How long a connect may wait while the simulated device's queue of new connections is
// full (its thread accepts them one by one).
constexpr int kConnectWaitMs = 1000;

int ConnectSocket(const std::string& devnode) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (devnode.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, devnode.c_str(), devnode.size() + 1);
  // A blocking connect waits for room in a full queue instead of failing with EAGAIN, as a
  // non-blocking one would when many connections come at once; the send time-out bounds it.
  files::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!fd) return -1;
  const timeval wait{kConnectWaitMs / 1000, (kConnectWaitMs % 1000) * 1000};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  int rc;
  do {
    rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return -1;
  const timeval none{0, 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK) != 0) return -1;
  return fd.Release();
}

}  // namespace

int OpenDevnode(const std::string& devnode, bool read, bool write, bool exclusive, bool* isSocket, int* error) {
  *error = 0;
  struct stat st {};
  if (::stat(devnode.c_str(), &st) != 0) {
    *error = errno;
    return -1;
  }
  if (S_ISSOCK(st.st_mode)) {
    *isSocket = true;
    const int fd = ConnectSocket(devnode);
    if (fd < 0) *error = errno != 0 ? errno : EIO;
    return fd;
  }
  if (!S_ISCHR(st.st_mode)) {
    *error = ENOTSUP;
    return -1;
  }
  *isSocket = false;
  const int access = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
  files::UniqueFd fd(::open(devnode.c_str(), access | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    *error = errno;
    return -1;
  }
  // hidraw has no share modes; an advisory lock keeps our own exclusive and writing openers
  // apart the way a share mode would.
  if (exclusive || write) {
    if (::flock(fd.Get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      *error = EWOULDBLOCK;
      return -1;
    }
  }
  return fd.Release();
}

Deadline::Deadline(uint32_t timeoutMs)
    : m_infinite(timeoutMs == 0xFFFFFFFFu),
      m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_infinite ? 0 : timeoutMs)) {}

int Deadline::RemainingMs() const {
  if (m_infinite) return -1;
  const auto left = m_end - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Round up so a wait never ends a fraction of a millisecond early.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return int(std::min<int64_t>(ms, 0x7FFFFFFF));
}

WaitResult WaitReady(int fd, short events, int abortFd, const Deadline& deadline) {
  for (;;) {
    pollfd fds[2] = {{abortFd, POLLIN, 0}, {fd, events, 0}};
    const int timeout = deadline.RemainingMs();
    const int n = ::poll(fds, 2, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WaitResult::kFailed;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t token = 0;
      if (::read(abortFd, &token, sizeof token) == sizeof token) return WaitResult::kAborted;
      // Another waiter took the token: that abort was not for us.
    }
    if (fds[1].revents & events) return WaitResult::kReady;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::kHangUp;
    if (n == 0 || (timeout == 0 && !(fds[0].revents & POLLIN))) return WaitResult::kTimedOut;
  }
}

uint32_t SocketGetFeature(const std::string& devnode, uint8_t* buffer, uint32_t count, bool numbered,
                          uint32_t timeoutMs) {
  if (buffer == nullptr || count == 0 || count > 0xFFFF) return 0;
  const files::UniqueFd fd(ConnectSocket(devnode));
  if (!fd) return 0;
  const uint8_t reportId = buffer[0];
  const uint8_t request[4] = {kFrameGetFeature, reportId, uint8_t(count & 0xFF), uint8_t(count >> 8)};
  if (::send(fd.Get(), request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request)) return 0;
  // Nothing aborts this wait but its own deadline: an eventfd nobody signals.
  const files::UniqueFd noAbort(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE));
  if (!noAbort) return 0;
  const Deadline deadline(timeoutMs);
  std::vector<uint8_t> datagram(kHidMaxReportBytes + 2);
  // Input reports keep the connection readable: the deadline, not their end, ends the wait.
  for (bool first = true; first || !deadline.Passed(); first = false) {
    if (WaitReady(fd.Get(), POLLIN, noAbort.Get(), deadline) != WaitResult::kReady) break;
    const ssize_t n = ::recv(fd.Get(), datagram.data(), datagram.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;  // the device went away
    // Input reports reach every connection; only the reply to this request counts.
    if (datagram[0] != kFrameFeatureReply || n < 2) continue;
    if (numbered && datagram[1] != reportId) continue;
    const uint32_t copied = std::min<uint32_t>(count, uint32_t(n - 1));
    std::memcpy(buffer, datagram.data() + 1, copied);
    return copied;
  }
  return 0;
}

}  // namespace lumvey::hid
