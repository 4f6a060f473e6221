#pragma once
// Ways a simulated device can misbehave on its command channel.
#include <optional>
#include <string>

namespace lumvey::sim {

enum class Fault {
  kNone,
  kSilent,    // takes the request, never answers
  kStale,     // first sends an older answer (another command code), then the right one
  kStatusFF,  // answers with status 0xFF and does nothing
  kStatusFE,  // answers with status 0xFE and does nothing
};

std::optional<Fault> ParseFault(const std::string& text);  // none|silent|stale|status-ff|status-fe
const char* FaultName(Fault f);

}  // namespace lumvey::sim
