#pragma once
// A device's command channel: a wired and a receiver HID interface, the exchange of one
// 64-byte packet for one answer, and the three locks that serialise commands from the
// interface, lighting and event threads.
//
// Lock order: the device's turn (device_turn.h) first, then a command takes the command
// lock or the light lock, then Exchange takes the exchange lock (around the write, then
// around the reads). Attaching and switching take the exchange lock only.
//
// An answer belongs to its request when it echoes the request's code, length and address;
// anything else (an answer left over from an exchange that timed out, another program's
// answer) is read past until the exchange's time-out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "device_link/device_turn.h"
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
  kDeviceInUse = -104,            // another thread or program kept the device's turn too long
  kBadProfile = -201,         // key table write for a profile other than 0
};

// How long one write or read of an exchange waits, by cable and through the receiver.
inline constexpr uint32_t kWiredTimeoutMs = 1000;
inline constexpr uint32_t kReceiverTimeoutMs = 5000;
inline constexpr uint16_t kMaxBlockSize = 512;
inline constexpr uint8_t kWiredChunk = 56;
inline constexpr uint8_t kReceiverChunk = 24;
// How long an exchange or a transaction waits for the device's turn by default.
inline constexpr uint32_t kTurnWaitMs = 3000;
// At most this many answers are read for one request; with the time-out this bounds an
// exchange on a device that keeps answering other requests. Every reader of a node gets
// every answer: another program streaming light frames leaves dozens queued meanwhile.
inline constexpr int kMaxAnswersPerExchange = 256;

// Connection types given to SetConnectionType.
inline constexpr int kConnectionCable = 1;
inline constexpr int kConnectionReceiver = 2;

class CCommandTransport {
 public:
  CCommandTransport() = default;
  ~CCommandTransport();
  CCommandTransport(const CCommandTransport&) = delete;
  CCommandTransport& operator=(const CCommandTransport&) = delete;

  // One request (padded or cut to 64 bytes) for one matching answer: answers that do not
  // echo the request's code, length and address are traced and read past for up to two read
  // time-outs. Through the receiver, 0xAA with the request's length and address echoed (and
  // not a probe's 0xFF) is the receiver's "peripheral unreachable". answer receives at most
  // answerLength bytes (never more than 64), and only a matching answer or the receiver's
  // 0xAA. Takes the device's turn (waiting as SetTurnWait says). Result: kOk, kNoAnswer,
  // kWriteFailed, kPeripheralUnreachable or kDeviceInUse.
  [[nodiscard]] int Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
               uint32_t* bytesRead);
  // Light traffic: wired interface only, no trace, busy untouched; the answer must match as
  // in Exchange but is waited for one read time-out only. Takes the device's turn only when
  // it is free at once (kDeviceInUse otherwise): frames are dropped, never queued.
  [[nodiscard]] int ExchangePlain(const uint8_t* request, size_t requestLength, uint8_t* answer,
                    size_t answerLength, uint32_t* bytesRead);

  // The device's turn (see device_turn.h) for the interface commands travel on. TakeTurn
  // waits up to waitMs (the SetTurnWait time when not given); kOk or kDeviceInUse. Each
  // successful TakeTurn is ended by one GiveTurn on the same thread.
  [[nodiscard]] int TakeTurn();
  [[nodiscard]] int TakeTurn(uint32_t waitMs);
  void GiveTurn();
  DeviceTurn& Turn() { return m_turn; }
  // How long to wait for the turn, and what to call (once per wait) when another program
  // keeps the device for a while: lumveyctl says on standard error that it waits.
  void SetTurnWait(uint32_t waitMs, std::function<void()> onWait = {});
  // How many times a wait for the turn ended without it since construction.
  uint32_t TurnTimeouts() const { return m_turnTimeouts.load(); }
  // How many exchanges ended without their answer since construction (any result but kOk):
  // a caller that shows what it read can tell whether all of it came from the device.
  uint32_t FailedExchanges() const { return m_failedExchanges.load(); }

  void SetConnectionType(int type);
  [[nodiscard]] int SetBlockSize(uint32_t size);

  // The waits of each write and read (kWiredTimeoutMs and kReceiverTimeoutMs unless set):
  // tests of a silent device shorten them instead of waiting out seconds.
  void SetTimeouts(uint32_t wiredMs, uint32_t receiverMs);
  // The wait of one read on the interface commands currently travel on.
  uint32_t ReadTimeoutMs() const { return ReceiverMode() ? m_receiverTimeoutMs.load() : m_wiredTimeoutMs.load(); }

  uint16_t BlockSize() const { return m_blockSize.load(); }
  // An exchange is in progress, or another thread of this process has the device's turn
  // (a transaction): light frames and power polls skip instead of waiting.
  bool Busy() const { return m_busy.load(std::memory_order_relaxed) != 0 || m_turn.HeldByAnotherThread(); }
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
  DeviceTurn m_turn;
  std::atomic<uint32_t> m_turnWaitMs{kTurnWaitMs};
  std::atomic<uint32_t> m_turnTimeouts{0};
  std::atomic<uint32_t> m_failedExchanges{0};
  mutable std::mutex m_turnNoticeLock;  // guards m_turnNotice
  std::function<void()> m_turnNotice;
};

}  // namespace lumvey::link
