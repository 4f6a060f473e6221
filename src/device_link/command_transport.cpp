/*
 * Carries one 64-byte request and its answer over the wired or the receiver HID interface.
 * Exchange pads the request and takes the per-device turn, keyed by the active interface's
 * devnode. It then writes and reads under the exchange lock until ReadAnswer finds the answer
 * echoing the request's header, and gives the turn back. SetConnectionType picks the interface,
 * time-out and chunk size that later exchanges use. Counters record denied turns and failed
 * exchanges.
 */
#include "device_link/command_transport.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "device_link/command_packet.h"
#include "platform/hid/hid_path.h"
#include "platform/trace/trace.h"

namespace lumvey::link {
namespace {

// Returns before formatting anything when tracing is off; otherwise writes the title, then bytes
// 0-31 and 32-63.
void TracePacket(const wchar_t* title, const uint8_t* packet64) {
  if (!trace::Enabled()) return;
  trace::Write(title);
  trace::Write(FormatPacketLine(packet64));
  trace::Write(FormatPacketLine(packet64 + 32));
}

Packet PadRequest(const uint8_t* request, size_t length) {
  Packet p{};
  // Short requests are zero-filled to 64 bytes, longer ones are cut, and a null request sends all
  // zeros.
  if (request != nullptr) std::memcpy(p.data(), request, std::min(length, kPacketSize));
  return p;
}

bool EchoesLengthAndAddress(const Packet& request, const Packet& answer) {
  return answer[kLengthByte] == request[kLengthByte] && answer[kAddressLowByte] == request[kAddressLowByte] &&
         answer[kAddressHighByte] == request[kAddressHighByte];
}

// The device echoes the code, the length and the address of the request it answers.
bool Answers(const Packet& request, const Packet& answer) {
  // Status and payload are not compared, so an error answer with a matching header still counts as
  // the answer.
  return answer[kCodeByte] == request[kCodeByte] && EchoesLengthAndAddress(request, answer);
}

// The receiver answers 0xAA, with the request's length and address, when it cannot reach
// its peripheral. A link probe's own answer (0xAA too) carries 0xFF in its first payload
// byte: left over from an earlier probe, it is read past like any other stranger.
bool ReceiverCannotReach(const Packet& request, const Packet& answer) {
  return request[kCodeByte] != kCodeUnreachable && answer[kCodeByte] == kCodeUnreachable &&
         answer[kPayloadOffset] != 0xFF && EchoesLengthAndAddress(request, answer);
}

using Clock = std::chrono::steady_clock;

uint32_t MsLeft(Clock::time_point deadline) {
  // Rounding up keeps 0.3 ms remaining as 1 ms rather than 0, which would end the loop early; a
  // passed deadline gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<uint32_t>(left);
}

enum class Reading { kMatched, kUnreachable, kNothing };

// Reads until the answer to `out` comes, the time allowed has passed, or too many strangers
// came; strangers are traced.
Reading ReadAnswer(CHidInterface& hid, const Packet& out, Packet& in, uint32_t* got, uint32_t allowedMs,
                   bool receiver) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(allowedMs);
  for (int read = 0; read < kMaxAnswersPerExchange; ++read) {
    // The first read gets the whole allowance and later ones only what remains. With 200 ms
    // allowed and a stranger after 50 ms, the next read waits at most about 150 ms.
    const uint32_t left = read == 0 ? allowedMs : MsLeft(deadline);
    if (read > 0 && left == 0) break;
    in.fill(0);
    *got = 0;
    if (!hid.ReadReport(in.data(), kPacketSize, got, left)) break;
    if (Answers(out, in)) return Reading::kMatched;
    if (receiver && ReceiverCannotReach(out, in)) return Reading::kUnreachable;
    if (trace::Enabled()) {
      trace::Write(L"skipped an answer that is not for this request");
      TracePacket(L"返回", in.data());
    }
  }
  // With no match the buffer and count are cleared, so callers copy nothing stale.
  in.fill(0);
  *got = 0;
  return Reading::kNothing;
}

}  // namespace

CCommandTransport::~CCommandTransport() { CloseAll(); }

void CCommandTransport::SetTurnWait(uint32_t waitMs, std::function<void()> onWait) {
  m_turnWaitMs.store(waitMs);
  std::lock_guard lock(m_turnNoticeLock);
  m_turnNotice = std::move(onWait);
}

int CCommandTransport::TakeTurn() { return TakeTurn(m_turnWaitMs.load()); }

int CCommandTransport::TakeTurn(uint32_t waitMs) {
  std::function<void()> notice;
  {
    std::lock_guard lock(m_turnNoticeLock);
    // The notice is copied under its lock so SetTurnWait can replace it while a turn is being
    // awaited.
    notice = m_turnNotice;
  }
  const std::string devnode = hid::DevnodeOfPath(Active().Path().c_str());
  if (m_turn.Take(devnode, waitMs, notice) == DeviceTurn::Outcome::kTaken) return kOk;
  m_turnTimeouts.fetch_add(1);
  return kDeviceInUse;
}

void CCommandTransport::GiveTurn() { m_turn.Give(); }

void CCommandTransport::CloseAll() {
  // Takes the exchange lock so no write or read is running on an interface while it is closed.
  std::lock_guard lock(m_exchangeLock);
  m_open.store(0);
  m_wired.Close();
  m_receiver.Close();
}

int CCommandTransport::Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer,
                                size_t answerLength, uint32_t* bytesRead) {
  m_busy.store(1, std::memory_order_relaxed);
  if (bytesRead != nullptr) *bytesRead = 0;
  int result = kNoAnswer;

  const bool open = IsOpen();
  // When not open, the result is kNoAnswer and no turn is taken. When open but the turn is
  // refused, it is kDeviceInUse. Either way nothing is sent.
  const bool turn = open && TakeTurn() == kOk;
  if (open && !turn) result = kDeviceInUse;
  if (turn) {
    const Packet out = PadRequest(request, requestLength);
    TracePacket(L"命令", out.data());

    const bool receiver = ReceiverMode();
    const uint32_t timeout = receiver ? m_receiverTimeoutMs.load() : m_wiredTimeoutMs.load();
    int written;
    {
      std::lock_guard lock(m_exchangeLock);
      CHidInterface& hid = receiver ? m_receiver : m_wired;
      written = hid.WriteReport(out.data(), kPacketSize, nullptr, timeout);
    }
    if (written <= 0) {
      result = kWriteFailed;
    } else {
      Packet in{};
      uint32_t got = 0;
      Reading reading;
      {
        // A 1000 ms time-out gives the reads 2000 ms in all; the clamp keeps the doubled value
        // within 32 bits.
        std::lock_guard lock(m_exchangeLock);
        CHidInterface& hid = receiver ? m_receiver : m_wired;
        // As long as two reads of one time-out each: the answer is waited for that long
        // however many strangers come first. The receiver's 0xAA ends it at once.
        reading = ReadAnswer(hid, out, in, &got, static_cast<uint32_t>(std::min<uint64_t>(2ull * timeout, 0xFFFFFFFEull)), receiver);
      }
      result = reading == Reading::kMatched       ? kOk
               : reading == Reading::kUnreachable ? kPeripheralUnreachable
                                                  : kNoAnswer;
      // An answerLength of 16 with a full 64-byte answer copies 16 bytes, and bytesRead reports
      // 16.
      const size_t copy = std::min<size_t>({answerLength, kPacketSize, got});
      if (answer != nullptr && copy > 0) std::memcpy(answer, in.data(), copy);
      if (bytesRead != nullptr) *bytesRead = static_cast<uint32_t>(copy);
      TracePacket(L"返回", in.data());
    }
    // The turn is given back only when it was taken, after both the write and the read.
    GiveTurn();
  }

  // Every result other than kOk counts here, including a closed transport and a refused turn.
  if (result != kOk) m_failedExchanges.fetch_add(1);
  m_busy.store(0, std::memory_order_relaxed);
  return result;
}

int CCommandTransport::ExchangePlain(const uint8_t* request, size_t requestLength, uint8_t* answer,
                                     size_t answerLength, uint32_t* bytesRead) {
  // Unlike Exchange, this always uses the wired interface and does not wait for the turn. It reads
  // for one time-out instead of two and never reports an unreachable peripheral. It also leaves
  // the busy flag and the failure count alone.
  if (bytesRead != nullptr) *bytesRead = 0;
  if (!IsOpen()) return kNoAnswer;
  if (TakeTurn(0) != kOk) return kDeviceInUse;
  const Packet out = PadRequest(request, requestLength);
  int written;
  {
    std::lock_guard lock(m_exchangeLock);
    written = m_wired.WriteReport(out.data(), kPacketSize, nullptr, m_wiredTimeoutMs.load());
  }
  if (written <= 0) {
    // The turn must be given back on this early return too.
    GiveTurn();
    return kWriteFailed;
  }
  Packet in{};
  uint32_t got = 0;
  Reading reading;
  {
    std::lock_guard lock(m_exchangeLock);
    reading = ReadAnswer(m_wired, out, in, &got, m_wiredTimeoutMs.load(), /*receiver=*/false);
  }
  GiveTurn();
  const int result = reading == Reading::kMatched ? kOk : kNoAnswer;
  const size_t copy = std::min<size_t>({answerLength, kPacketSize, got});
  if (answer != nullptr && copy > 0) std::memcpy(answer, in.data(), copy);
  if (bytesRead != nullptr) *bytesRead = static_cast<uint32_t>(copy);
  return result;
}

void CCommandTransport::SetConnectionType(int type) {
  // Any type other than kConnectionReceiver selects wired mode and the wired chunk size.
  const bool receiver = type == kConnectionReceiver;
  m_receiverMode.store(receiver ? 1 : 0);
  m_chunkSize.store(receiver ? kReceiverChunk : kWiredChunk);
}

void CCommandTransport::SetTimeouts(uint32_t wiredMs, uint32_t receiverMs) {
  m_wiredTimeoutMs.store(wiredMs);
  m_receiverTimeoutMs.store(receiverMs);
}

int CCommandTransport::SetBlockSize(uint32_t size) {
  // Returns 0 and keeps the old size when the new one is too large; returns 1 after storing it.
  if (size > kMaxBlockSize) return 0;
  m_blockSize.store(static_cast<uint16_t>(size));
  return 1;
}

}  // namespace lumvey::link
