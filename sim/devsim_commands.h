#pragma once
// The command language devsim reads on standard input, one command per line:
//   plug DEVICE | unplug DEVICE | off DEVICE | on DEVICE | press DEVICE SLOT |
//   release DEVICE SLOT | click DEVICE (a mouse's click, 0x403) | notify DEVICE VALUE | fault DEVICE none|silent|stale|status-ff|status-fe |
//   info DEVICE OFFSET HEX (bytes of the information block from OFFSET, e.g. "info mouse 9 6033")
// Numbers are decimal or hexadecimal with 0x. Each command gets "ok" or "error: ...".
#include <cstdint>
#include <string>

namespace lumvey::sim {

// What a mouse sends when it is clicked.
inline constexpr uint16_t kMouseClickNotification = 0x403;

class SimBus;

// Runs one line against the bus and returns the reply line (without newline). An empty or
// blank line returns an empty string (nothing to answer).
std::string RunDevsimCommand(SimBus& bus, const std::string& line);

// Parses a decimal or 0x-prefixed hexadecimal number within [0, max]. False otherwise.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value);

}  // namespace lumvey::sim
