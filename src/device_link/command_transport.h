#pragma once
// A device's command channel: a wired and a receiver HID interface, the exchange of one
// 64-byte packet for one answer, and the three locks that serialise commands from the
// interface, lighting and event threads.
//
// Lock order: a command takes the command lock or the light lock first, then Exchange
// takes the exchange lock (around the write, then around the reads). Attaching and
// switching take the exchange lock only.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/hid/hid_interface.h"

namespace lumvey::link {

// Result codes shared by the transport and every command.
enum Result : int {
  kOk = 1,
  kNoAnswer = 0,              // transport closed, or no answer read (time-out, abort, failure)
  kWriteFailed = -1,
  kPeripheralUnreachable = -101,  // the receiver answered 0xAA: peripheral off or out of range
  kAnswerStatusFF = -102,        // answer status 0xFF
  kAnswerStatusFE = -103,         // answer status 0xFE
  kBadProfile = -201,         // key table write for a profile other than 0
};

// How long one write or read of an exchange waits, by cable and through the receiver.
inline constexpr uint32_t kWiredTimeoutMs = 1000;
inline constexpr uint32_t kReceiverTimeoutMs = 5000;
inline constexpr uint16_t kMaxBlockSize = 512;
inline constexpr uint8_t kWiredChunk = 56;
inline constexpr uint8_t kReceiverChunk = 24;

// Connection types given to SetConnectionType.
inline constexpr int kConnectionCable = 1;
inline constexpr int kConnectionReceiver = 2;

class CCommandTransport {
 public:
  CCommandTransport() = default;
  ~CCommandTransport();
  CCommandTransport(const CCommandTransport&) = delete;
  CCommandTransport& operator=(const CCommandTransport&) = delete;

  // One request (padded or cut to 64 bytes) for one matching answer. answer receives at
  // most answerLength bytes (never more than 64). Result: kOk, kNoAnswer, kWriteFailed or
  // kPeripheralUnreachable.
  [[nodiscard]] int Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
               uint32_t* bytesRead);
  // Light traffic: wired interface only, one read, no code matching, no trace, busy untouched.
  [[nodiscard]] int ExchangePlain(const uint8_t* request, size_t requestLength, uint8_t* answer,
                    size_t answerLength, uint32_t* bytesRead);

  void SetConnectionType(int type);
  [[nodiscard]] int SetBlockSize(uint32_t size);

  // The waits of each write and read (kWiredTimeoutMs and kReceiverTimeoutMs unless set):
  // tests of a silent device shorten them instead of waiting out seconds.
  void SetTimeouts(uint32_t wiredMs, uint32_t receiverMs);
  // The wait of one read on the interface commands currently travel on.
  uint32_t ReadTimeoutMs() const { return ReceiverMode() ? m_receiverTimeoutMs.load() : m_wiredTimeoutMs.load(); }

  uint16_t BlockSize() const { return m_blockSize.load(); }
  bool Busy() const { return m_busy.load(std::memory_order_relaxed) != 0; }
  bool IsOpen() const { return m_open.load() != 0; }
  void SetOpen(bool open) { m_open.store(open ? 1 : 0); }
  bool ReceiverMode() const { return m_receiverMode.load() != 0; }
  uint8_t ChunkSize() const { return m_chunkSize.load(); }

  CHidInterface& Wired() { return m_wired; }
  CHidInterface& Receiver() { return m_receiver; }
  // The interface commands currently travel on.
  CHidInterface& Active() { return ReceiverMode() ? m_receiver : m_wired; }

  std::recursive_mutex& ExchangeLock() { return m_exchangeLock; }
  std::recursive_mutex& CommandLock() { return m_commandLock; }
  std::recursive_mutex& LightLock() { return m_lightLock; }

  // Clears the open flag and closes both interfaces (detaching).
  void CloseAll();

 private:
  std::atomic<uint16_t> m_blockSize{kMaxBlockSize};
  std::atomic<uint8_t> m_busy{0};
  std::atomic<int> m_open{0};
  CHidInterface m_wired;
  CHidInterface m_receiver;
  // Recursive like the critical sections the device code was built around.
  std::recursive_mutex m_exchangeLock;
  std::recursive_mutex m_commandLock;
  std::recursive_mutex m_lightLock;
  std::atomic<int> m_receiverMode{0};
  // Pads and headsets never set a connection type and keep the construction chunk size.
  std::atomic<uint8_t> m_chunkSize{kReceiverChunk};
  std::atomic<uint32_t> m_wiredTimeoutMs{kWiredTimeoutMs};
  std::atomic<uint32_t> m_receiverTimeoutMs{kReceiverTimeoutMs};
};

}  // namespace lumvey::link
