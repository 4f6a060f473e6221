/*
 * Converts between the fault names used by the devsim fault command and the Fault values.
 */
#include "sim/fault.h"

namespace lumvey::sim {

// Matching is exact and case-sensitive; any other text gives no value.
std::optional<Fault> ParseFault(const std::string& text) {
  if (text == "none") return Fault::kNone;
  if (text == "silent") return Fault::kSilent;
  if (text == "stale") return Fault::kStale;
  if (text == "status-ff") return Fault::kStatusFF;
  if (text == "status-fe") return Fault::kStatusFE;
  return std::nullopt;
}

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kNone: return "none";
    case Fault::kSilent: return "silent";
    case Fault::kStale: return "stale";
    case Fault::kStatusFF: return "status-ff";
    case Fault::kStatusFE: return "status-fe";
  }
  // A value outside the enumeration reads as none.
  return "none";
}

}  // namespace lumvey::sim
