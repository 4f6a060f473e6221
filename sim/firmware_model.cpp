/*
 * Runs the command engine shared by every family. HandleCommand checks the checksum, then under
 * m_mutex lets Execute answer link probes and begin/end controls, or copy bytes between the packet
 * payload and the routed memory. The accessors return copies and counters under the same mutex.
 */
#include "sim/firmware_model.h"

#include <algorithm>

namespace lumvey::sim {

FirmwareModel::FirmwareModel(Family family, uint8_t profileCount)
    : m_family(family), m_profileCount(profileCount) {
  // Only the information block gets a size here; every other memory stays empty until a family
  // constructor sizes it. Until then, the bounds check refuses any access of nonzero length to it.
  SetMemorySize(Memory::kInfo, info::kSize);
}

Packet FirmwareModel::HandleCommand(const Packet& request, std::string* note) {
  std::string reason;
  Packet answer{};
  answer[0] = kCommandReportId;
  // The answer starts zeroed and echoes request bytes 3 to 6, so a refused command carries an
  // empty payload.
  for (size_t i = 3; i <= 6; ++i) answer[i] = request[i];
  if (!ChecksumMatches(request)) {
    // A damaged packet is not executed; the host learns it from the status.
    answer[7] = kStatusBadPacket;
  } else {
    std::lock_guard<std::mutex> lock(m_mutex);
    answer[7] = Execute(request, answer, &reason);
    // Only clean successes are counted: a light frame that is acknowledged but dropped has status
    // OK with a note, and is left out.
    if (answer[7] == kStatusOk && reason.empty()) ++m_counts[request[3]];
  }
  if (note) *note = std::move(reason);
  // Stamped last so that the checksum covers the status and payload just written.
  StampChecksum(answer);
  return answer;
}

uint8_t FirmwareModel::Execute(const Packet& request, Packet& answer, std::string* note) {
  const uint8_t code = request[3];
  const uint8_t length = request[4];
  const size_t address = PacketAddress(request);

  // The link probe is answered only when the family enabled it; otherwise its code goes on to the
  // controls and routes like any other code.
  if (code == kCmdLinkProbe && m_linkProbe) {
    answer[kPayloadOffset] = 0xFF;  // the peripheral is reachable
    return kStatusOk;
  }
  if (m_controls.count(code)) {
    // Begin while a transaction is open, and end while none is open, are both accepted; the flag
    // simply follows the last one.
    if (code == kCmdBegin) m_inTransaction = true;
    if (code == kCmdEnd) m_inTransaction = false;
    return kStatusOk;
  }
  const auto route = m_routes.find(code);
  if (route == m_routes.end()) return kStatusRefused;
  if (length > kMaxPayload) return kStatusRefused;
  std::vector<uint8_t>& mem = m_memory[Index(route->second.memory)];
  // Written as a subtraction so that address + length cannot overflow. With the 6-byte power
  // memory, address 4 with length 2 passes, while address 4 with length 3 is refused.
  if (address > mem.size() || length > mem.size() - address) return kStatusRefused;
  if (route->second.needsTransaction && !m_inTransaction) {
    // The firmware only stores configuration between begin and end; a host that forgot the
    // bracket learns it from the status, and nothing is kept.
    *note = "refused: write outside a transaction";
    return kStatusRefused;
  }
  if (route->second.memory == Memory::kLightFrame) {
    *note = LightFrameRefusal();
    if (!note->empty()) return kStatusOk;  // acknowledged, not shown: the packet is dropped
  }

  if (route->second.write) {
    for (size_t i = 0; i < length; ++i) mem[address + i] = request[kPayloadOffset + i];
    // Only a packet written at address 0 is counted, so a frame sent in several packets counts
    // once.
    if (route->second.memory == Memory::kLightFrame && address == 0) ++m_lightFrames;
  } else {
    for (size_t i = 0; i < length; ++i) answer[kPayloadOffset + i] = mem[address + i];
  }
  return kStatusOk;
}

std::vector<uint8_t> FirmwareModel::Read(Memory m) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_memory[Index(m)];
}

size_t FirmwareModel::Size(Memory m) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_memory[Index(m)].size();
}

bool FirmwareModel::Poke(Memory m, size_t offset, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<uint8_t>& mem = m_memory[Index(m)];
  // Uses the same overflow-free check as Execute; an empty write at offset equal to the size is
  // accepted.
  if (offset > mem.size() || bytes.size() > mem.size() - offset) return false;
  std::copy(bytes.begin(), bytes.end(), mem.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

uint8_t FirmwareModel::ActiveProfile() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto& s = m_memory[Index(Memory::kSettings)];
  // Returns 0 when the family sized no settings memory.
  return s.empty() ? 0 : s[0];
}

uint32_t FirmwareModel::LightFrameCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lightFrames;
}

uint32_t FirmwareModel::CommandCount(uint8_t code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_counts.find(code);
  return it == m_counts.end() ? 0 : it->second;
}

bool FirmwareModel::InTransaction() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_inTransaction;
}

const char* MemoryName(Memory m) {
  switch (m) {
    case Memory::kInfo: return "info";
    case Memory::kSettings: return "settings";
    case Memory::kLayout: return "layout";
    case Memory::kKeyTable: return "keytable";
    case Memory::kKeyAttributes: return "attributes";
    case Memory::kMacro: return "macro";
    case Memory::kColours: return "colours";
    case Memory::kLightFrame: return "lightframe";
    case Memory::kShoot: return "shoot";
    case Memory::kPower: return "power";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace lumvey::sim
