#pragma once
// Low-level I/O on a devnode: a hidraw character device, or the SOCK_SEQPACKET socket the
// device simulator serves in its place (one datagram = a kind byte + one report).
#include <chrono>
#include <cstdint>
#include <string>

namespace lumvey::hid {

// Datagram kinds on a simulated devnode.
inline constexpr uint8_t kFrameReport = 0x00;        // output report (to the device) / input report (from it)
inline constexpr uint8_t kFrameSetFeature = 0x01;
inline constexpr uint8_t kFrameGetFeature = 0x02;    // payload: report id, wanted length (2 bytes LE)
inline constexpr uint8_t kFrameFeatureReply = 0x03;  // payload: the feature report, report id first

// Opens the devnode: open() for a character device, connect() for a socket. -1 on failure,
// with the errno of the failing call in *error (ENOTSUP: neither a character device nor a
// socket; EWOULDBLOCK: another opener holds the node exclusively).
// exclusive takes an advisory lock that keeps other exclusive or writing openers out.
int OpenDevnode(const std::string& devnode, bool read, bool write, bool exclusive, bool* isSocket, int* error);

// A point in time to wait until; kInfinite never comes.
class Deadline {
 public:
  explicit Deadline(uint32_t timeoutMs);
  // Milliseconds left for poll(): -1 when infinite, 0 when passed.
  int RemainingMs() const;
  bool Passed() const { return RemainingMs() == 0; }

 private:
  bool m_infinite;
  std::chrono::steady_clock::time_point m_end;
};

enum class WaitResult { kReady, kAborted, kTimedOut, kHangUp, kFailed };

// Waits until fd is ready for events, abortFd (an eventfd in semaphore mode) gives a token,
// or the deadline passes. A token taken by another waiter does not end this wait.
WaitResult WaitReady(int fd, short events, int abortFd, const Deadline& deadline);

// Asks a simulated device for a feature report over a connection of its own (the reply then
// cannot be taken by a reader of the main connection). Returns the bytes copied, 0 on failure.
uint32_t SocketGetFeature(const std::string& devnode, uint8_t* buffer, uint32_t count, bool numbered,
                          uint32_t timeoutMs);

}  // namespace lumvey::hid
