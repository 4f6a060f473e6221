#pragma once
// Helpers shared by the simulator tests: building requests and checking answers.
#include <gtest/gtest.h>

#include <vector>

#include "sim/command_packet.h"

namespace lumvey::sim::testing {

inline Packet Request(uint8_t code, uint8_t length = 0, uint16_t address = 0, std::vector<uint8_t> payload = {}) {
  return MakeRequest(code, length, address, payload.data(), payload.size());
}

inline Packet ToPacket(const std::vector<uint8_t>& bytes) {
  Packet p{};
  for (size_t i = 0; i < bytes.size() && i < p.size(); ++i) p[i] = bytes[i];
  return p;
}

// An answer must carry report id 4, the checksum over bytes 3..63, and echo bytes 4..6.
inline void ExpectWellFormedAnswer(const Packet& request, const std::vector<uint8_t>& answer) {
  ASSERT_EQ(answer.size(), kPacketSize);
  const Packet a = ToPacket(answer);
  EXPECT_EQ(a[0], kCommandReportId);
  EXPECT_TRUE(ChecksumMatches(a)) << "answer checksum";
  EXPECT_EQ(a[4], request[4]);
  EXPECT_EQ(a[5], request[5]);
  EXPECT_EQ(a[6], request[6]);
}

}  // namespace lumvey::sim::testing
