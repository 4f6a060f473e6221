#include "device_link/commands.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "device_link/command_packet.h"
#include "platform/trace/trace.h"

namespace lumvey::link {
namespace {

enum class Lock { kCommand, kLight, kNone };

std::recursive_mutex* LockOf(CCommandTransport& t, Lock lock) {
  switch (lock) {
    case Lock::kCommand: return &t.CommandLock();
    case Lock::kLight: return &t.LightLock();
    case Lock::kNone: return nullptr;
  }
  return nullptr;
}

int JudgeStatus(int result, const Packet& answer) {
  if (result != kOk) return result;
  if (answer[kStatusByte] == kStatusFailed) return kAnswerStatusFF;
  if (answer[kStatusByte] == kStatusRejected) return kAnswerStatusFE;
  return kOk;
}

// The device's turn first (lock order in command_transport.h), then the command's lock.
int ExchangeLocked(CCommandTransport& t, Lock lock, const Packet& request, Packet& answer) {
  answer.fill(0);
  if (!t.IsOpen()) return kNoAnswer;
  if (t.TakeTurn() != kOk) return kDeviceInUse;
  std::recursive_mutex* m = LockOf(t, lock);
  if (m != nullptr) m->lock();
  const int r = t.Exchange(request.data(), request.size(), answer.data(), answer.size(), nullptr);
  if (m != nullptr) m->unlock();
  t.GiveTurn();
  return r;
}

int SinglePacket(CCommandTransport& t, uint8_t code) {
  Packet answer;
  const int r = ExchangeLocked(t, Lock::kCommand, MakeRequest(code, 0, 0), answer);
  return JudgeStatus(r, answer);
}

// The 16-bit address field cannot reach past 0xFFFF: a transfer that would wrap around
// and overwrite the start of the device's memory is refused before anything is sent.
bool FitsAddressSpace(uint32_t start, size_t total) { return start + total <= 0x10000u; }

struct Transfer {
  uint8_t code;
  uint32_t start;     // address of the first byte
  uint8_t chunk;      // payload bytes per packet
  Lock lock;
  // Key table writes carry the profile in the address (profile * 512 + offset).
};

int ChunkedWrite(CCommandTransport& t, const Transfer& x, std::span<const uint8_t> src, size_t* written) {
  if (written != nullptr) *written = 0;
  if (!FitsAddressSpace(x.start, src.size()) || x.chunk == 0) return kNoAnswer;
  Packet answer;
  for (size_t offset = 0; offset < src.size(); offset += x.chunk) {
    const size_t n = std::min<size_t>(x.chunk, src.size() - offset);
    const auto address = static_cast<uint16_t>(x.start + offset);
    const Packet request = MakeRequest(x.code, static_cast<uint8_t>(n), address,
                                       src.data() + offset, n);
    const int r = JudgeStatus(ExchangeLocked(t, x.lock, request, answer), answer);
    if (r != kOk) return r;
    if (written != nullptr) *written = offset + n;
  }
  return kOk;
}

int ChunkedRead(CCommandTransport& t, const Transfer& x, std::span<uint8_t> dest) {
  if (!FitsAddressSpace(x.start, dest.size()) || x.chunk == 0) return kNoAnswer;
  Packet answer;
  for (size_t offset = 0; offset < dest.size(); offset += x.chunk) {
    const size_t n = std::min<size_t>(x.chunk, dest.size() - offset);
    const auto address = static_cast<uint16_t>(x.start + offset);
    const int r = JudgeStatus(
        ExchangeLocked(t, x.lock, MakeRequest(x.code, static_cast<uint8_t>(n), address), answer),
        answer);
    if (r != kOk) return r;
    std::memcpy(dest.data() + offset, answer.data() + kPayloadOffset, n);
  }
  return kOk;
}

}  // namespace

// The group between begin and end is the device's alone: when the device accepts the begin,
// the turn taken here is kept until EndTransaction on this thread (the thread that begins a
// transaction ends it). A begin the device did not accept keeps nothing; the commands of
// the group then take the turn one by one, and the end gives back nothing.
int BeginTransaction(CCommandTransport& t) {
  if (!t.IsOpen()) return kNoAnswer;
  if (t.TakeTurn() != kOk) return kDeviceInUse;
  t.Turn().HoldForTransaction();  // the take above is given back by EndTransaction
  const int r = SinglePacket(t, kCmdBeginTransaction);
  if (r != kOk) t.Turn().ReleaseTransaction();
  return r;
}

int EndTransaction(CCommandTransport& t) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int r = SinglePacket(t, kCmdEndTransaction);
  t.Turn().ReleaseTransaction();
  return r;
}

int ResumeLightControl(CCommandTransport& t) { return SinglePacket(t, kCmdResumeLightControl); }

int ReadDeviceInfo(CCommandTransport& t, std::span<uint8_t> dest) {
  uint8_t info[kDeviceInfoSize] = {};
  const int r = ChunkedRead(t, {kCmdReadDeviceInfo, 0, t.ChunkSize(), Lock::kCommand}, info);
  if (r == kOk) std::memcpy(dest.data(), info, std::min(dest.size(), kDeviceInfoSize));
  return r;
}

int ReadSettings(CCommandTransport& t, std::span<uint8_t> dest, uint16_t address) {
  return ChunkedRead(t, {kCmdReadSettings, address, t.ChunkSize(), Lock::kCommand}, dest);
}

int WriteSettings(CCommandTransport& t, std::span<const uint8_t> src, uint16_t address, size_t* written) {
  return ChunkedWrite(t, {kCmdWriteSettings, address, t.ChunkSize(), Lock::kCommand}, src, written);
}

int ReadKeyTable(CCommandTransport& t, std::span<uint8_t> dest) {
  const size_t block = t.BlockSize();
  if (dest.size() < block) return kNoAnswer;
  return ChunkedRead(t, {kCmdReadKeyTable, 0, t.ChunkSize(), Lock::kCommand}, dest.first(block));
}

int WriteKeyTable(CCommandTransport& t, std::span<const uint8_t> src, int profile, size_t* written) {
  if (written != nullptr) *written = 0;
  if (profile != 0) return kBadProfile;
  const size_t block = t.BlockSize();
  if (src.size() < block) return kNoAnswer;
  return ChunkedWrite(t, {kCmdWriteKeyTable, 0, t.ChunkSize(), Lock::kCommand}, src.first(block), written);
}

int ReadKeyAttributes(CCommandTransport& t, std::span<uint8_t> dest) {
  const size_t length = t.BlockSize() / 3;
  if (dest.size() < length) return kNoAnswer;
  return ChunkedRead(t, {kCmdReadKeyAttributes, 0, t.ChunkSize(), Lock::kCommand},
                     dest.first(length));
}

int WriteKeyColours(CCommandTransport& t, std::span<const uint8_t> src, uint32_t index, uint32_t stride,
                    size_t* written) {
  if (written != nullptr) *written = 0;
  const uint64_t start = static_cast<uint64_t>(index) * stride;
  if (start > 0xFFFF) return kNoAnswer;
  return ChunkedWrite(t, {kCmdWriteKeyColours, static_cast<uint32_t>(start), t.ChunkSize(), Lock::kLight}, src,
                      written);
}

int SendLightFrame(CCommandTransport& t, std::span<const uint8_t> src) {
  if (!FitsAddressSpace(0, src.size())) return kNoAnswer;
  const uint8_t chunk = t.ChunkSize();
  if (chunk == 0) return kNoAnswer;
  // The frame takes the device's turn whole, without waiting: a frame that finds it taken
  // (a transaction on another thread, another program) is dropped, as is a packet that meets
  // a busy transport. The next frame is a few milliseconds away.
  const bool receiver = t.ReceiverMode();
  const bool turn = !receiver && !t.Busy() && t.TakeTurn(0) == kOk;
  const bool dropped = !receiver && !turn;
  int result = kOk;
  Packet answer;
  for (size_t offset = 0; offset < src.size(); offset += chunk) {
    if (dropped || t.Busy()) {
      trace::Write(L"放弃灯光数据");
      continue;
    }
    if (t.ReceiverMode()) continue;  // the receiver link is too slow for streamed frames
    const size_t n = std::min<size_t>(chunk, src.size() - offset);
    const Packet request = MakeRequest(kCmdLightFrame, static_cast<uint8_t>(n),
                                       static_cast<uint16_t>(offset), src.data() + offset, n);
    answer.fill(0);
    int r;
    {
      std::lock_guard lock(t.LightLock());
      r = t.ExchangePlain(request.data(), request.size(), answer.data(), answer.size(), nullptr);
    }
    r = JudgeStatus(r, answer);
    if (r != kOk) {
      result = r;
      break;
    }
  }
  if (turn) t.GiveTurn();
  return result;
}

int WriteMacroData(CCommandTransport& t, std::span<const uint8_t> src, size_t* written) {
  return ChunkedWrite(t, {kCmdWriteMacro, 0, t.ChunkSize(), Lock::kCommand}, src, written);
}

int WriteShootData(CCommandTransport& t, std::span<const uint8_t> src, size_t* written) {
  return ChunkedWrite(t, {kCmdWriteShoot, 0, kShootChunk, Lock::kNone}, src, written);
}

int ReadPowerStatus(CCommandTransport& t, std::span<uint8_t> dest, uint16_t address) {
  if (dest.size() > kMaxPayload) return kNoAnswer;
  Packet answer;
  const Packet request = MakeRequest(kCmdReadPowerStatus, static_cast<uint8_t>(dest.size()), address);
  const int r = JudgeStatus(ExchangeLocked(t, Lock::kCommand, request, answer), answer);
  if (r == kOk) std::memcpy(dest.data(), answer.data() + kPayloadOffset, dest.size());
  return r;
}

bool ProbeLink(CCommandTransport& t) {
  if (!t.ReceiverMode()) return true;
  Packet answer;
  const int r = ExchangeLocked(t, Lock::kCommand, MakeRequest(kCmdLinkProbe, 0, 0), answer);
  return r == kOk && answer[kPayloadOffset] == 0xFF && answer[kStatusByte] != kStatusFailed &&
         answer[kStatusByte] != kStatusRejected;
}

}  // namespace lumvey::link
