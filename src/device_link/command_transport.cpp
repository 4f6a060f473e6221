#include "device_link/command_transport.h"

#include <algorithm>
#include <cstring>

#include "device_link/command_packet.h"
#include "platform/trace/trace.h"

namespace lumvey::link {
namespace {

void TracePacket(const wchar_t* title, const uint8_t* packet64) {
  if (!trace::Enabled()) return;
  trace::Write(title);
  trace::Write(FormatPacketLine(packet64));
  trace::Write(FormatPacketLine(packet64 + 32));
}

Packet PadRequest(const uint8_t* request, size_t length) {
  Packet p{};
  if (request != nullptr) std::memcpy(p.data(), request, std::min(length, kPacketSize));
  return p;
}

}  // namespace

CCommandTransport::~CCommandTransport() { CloseAll(); }

void CCommandTransport::CloseAll() {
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

  if (IsOpen()) {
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
      {
        std::lock_guard lock(m_exchangeLock);
        CHidInterface& hid = receiver ? m_receiver : m_wired;
        for (int attempt = 0; attempt < 2; ++attempt) {
          in.fill(0);
          got = 0;
          result = hid.ReadReport(in.data(), kPacketSize, &got, timeout) ? kOk : kNoAnswer;
          if (in[kCodeByte] == out[kCodeByte]) break;
          // An answer left over from an earlier command is skipped once; the receiver's
          // 0xAA means the peripheral is not there and waiting longer will not help.
          if (receiver && in[kCodeByte] == kCodeUnreachable) {
            result = kPeripheralUnreachable;
            break;
          }
        }
      }
      const size_t copy = std::min<size_t>({answerLength, kPacketSize, got});
      if (answer != nullptr && copy > 0) std::memcpy(answer, in.data(), copy);
      if (bytesRead != nullptr) *bytesRead = static_cast<uint32_t>(copy);
      TracePacket(L"返回", in.data());
    }
  }

  m_busy.store(0, std::memory_order_relaxed);
  return result;
}

int CCommandTransport::ExchangePlain(const uint8_t* request, size_t requestLength, uint8_t* answer,
                                     size_t answerLength, uint32_t* bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (!IsOpen()) return kNoAnswer;
  const Packet out = PadRequest(request, requestLength);
  {
    std::lock_guard lock(m_exchangeLock);
    if (m_wired.WriteReport(out.data(), kPacketSize, nullptr, m_wiredTimeoutMs.load()) <= 0) {
      return kWriteFailed;
    }
  }
  Packet in{};
  uint32_t got = 0;
  int result;
  {
    std::lock_guard lock(m_exchangeLock);
    result = m_wired.ReadReport(in.data(), kPacketSize, &got, m_wiredTimeoutMs.load()) ? kOk : kNoAnswer;
  }
  const size_t copy = std::min<size_t>({answerLength, kPacketSize, got});
  if (answer != nullptr && copy > 0) std::memcpy(answer, in.data(), copy);
  if (bytesRead != nullptr) *bytesRead = static_cast<uint32_t>(copy);
  return result;
}

void CCommandTransport::SetConnectionType(int type) {
  const bool receiver = type == kConnectionReceiver;
  m_receiverMode.store(receiver ? 1 : 0);
  m_chunkSize.store(receiver ? kReceiverChunk : kWiredChunk);
}

void CCommandTransport::SetTimeouts(uint32_t wiredMs, uint32_t receiverMs) {
  m_wiredTimeoutMs.store(wiredMs);
  m_receiverTimeoutMs.store(receiverMs);
}

int CCommandTransport::SetBlockSize(uint32_t size) {
  if (size > kMaxBlockSize) return 0;
  m_blockSize.store(static_cast<uint16_t>(size));
  return 1;
}

}  // namespace lumvey::link
